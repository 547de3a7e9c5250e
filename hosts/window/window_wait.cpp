#include "window_wait.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

int WindowWait::wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

namespace {
void Drain(int fd)
{
    char bytes[512];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

bool EventQueued() { return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; }
}  // namespace

void WindowWait::Open(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) display_ = ConnectionNumber(info.info.x11.display);
#endif
}

void WindowWait::Close()
{
    for (int fd : controllers_) close(fd);
    controllers_.clear();
    display_ = -1;
}

void WindowWait::WatchControllers()
{
    for (int fd : controllers_) close(fd);
    controllers_.clear();
    // Each open of a device file has its own queue of the device's events: ours only
    // wakes the wait, SDL reads its own.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (const char* path = SDL_JoystickPathForIndex(i))
            if (int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) controllers_.push_back(fd);
}

void WindowWait::Wake()
{
    const uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) {
        // Full: a wake-up is waiting already.
    }
}

bool WindowWait::Wait(int timeoutMs)
{
    // No controller open, SDL waits on the window system alone; nor can this wait without it.
    if (SDL_NumJoysticks() == 0 || display_ < 0) return SDL_WaitEventTimeout(nullptr, timeoutMs);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<pollfd> watched;
    for (;;) {
        SDL_PumpEvents();
        if (EventQueued()) return true;
        int left = -1;
        if (timeoutMs >= 0) {
            // Rounded up: a wait of less than a millisecond left still sleeps, never spins.
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
            if (micros <= 0) return false;
            left = int((micros + 999) / 1000);
        }
        watched.assign({{display_, POLLIN, 0}, {wake_, POLLIN, 0}});
        for (int fd : controllers_) watched.push_back({fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), left) <= 0) continue;
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents & POLLIN) Drain(watched[i].fd);
            // A controller pulled out: its file stays readable for ever; SDL hears of it when it pumps.
            if (i >= 2 && (watched[i].revents & (POLLHUP | POLLERR | POLLNVAL))) {
                close(watched[i].fd);
                std::erase(controllers_, watched[i].fd);
            }
        }
    }
}
