#include "window_wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <type_traits>

int WindowWait::wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

namespace {
void Drain(int fd)
{
    char bytes[512];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

bool EventQueued() { return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; }

// libwayland-client's calls, from the copy SDL reads the display with (linked into SDL
// or opened by it): the program brings no Wayland library of its own.
struct WaylandCalls {
    int (*getFd)(wl_display*) = nullptr;
    int (*flush)(wl_display*) = nullptr;
    int (*prepareRead)(wl_display*) = nullptr;
    int (*readEvents)(wl_display*) = nullptr;
    void (*cancelRead)(wl_display*) = nullptr;
};
WaylandCalls wayland;

bool FindWaylandCalls()
{
    if (wayland.getFd) return true;
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    WaylandCalls calls;
    auto find = [library](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
        return call != nullptr;
    };
    if (!find(calls.getFd, "wl_display_get_fd") || !find(calls.flush, "wl_display_flush") ||
        !find(calls.prepareRead, "wl_display_prepare_read") || !find(calls.readEvents, "wl_display_read_events") ||
        !find(calls.cancelRead, "wl_display_cancel_read"))
        return false;
    wayland = calls;
    return true;
}

// A key held down, modifiers aside: on Wayland SDL repeats it itself, in the first pump
// of events at or after each repeat's moment.
bool KeyHeld()
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int i = 0; i < count; ++i)
        if (keys[i] && (i < SDL_SCANCODE_LCTRL || i > SDL_SCANCODE_RGUI)) return true;
    return false;
}
}  // namespace

void WindowWait::Open(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) display_ = ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display && FindWaylandCalls()) {
        wayland_ = info.info.wl.display;
        display_ = wayland.getFd(wayland_);
    }
#endif
}

void WindowWait::Close()
{
    for (int fd : controllers_) close(fd);
    controllers_.clear();
    display_ = -1;
    wayland_ = nullptr;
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
        short displayEvents = POLLIN;
        if (wayland_) {
            if (!PrepareWaylandSleep(displayEvents)) return SDL_WaitEventTimeout(nullptr, left);
            // A held key's repeats come from SDL's clock, not from the display: while
            // one is held, the sleep lasts a millisecond at most.
            if (KeyHeld()) left = left < 0 ? 1 : std::min(left, 1);
        }
        watched.assign({{display_, displayEvents, 0}, {wake_, POLLIN, 0}});
        for (int fd : controllers_) watched.push_back({fd, POLLIN, 0});
        const int ready = poll(watched.data(), watched.size(), left);
        if (wayland_) {
            const bool broken = watched[0].revents & (POLLHUP | POLLERR | POLLNVAL);
            EndWaylandSleep(ready > 0 && (broken || (watched[0].revents & POLLIN)));
            // The compositor gone: SDL's own wait finds out and says so (SDL_QUIT).
            if (broken) return SDL_WaitEventTimeout(nullptr, left);
        }
        if (ready <= 0) continue;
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

bool WindowWait::PrepareWaylandSleep(short& events)
{
    // Events already read from the connection (SDL's drawing reads it too, for its own
    // queue, and takes the rest along) no longer stir the descriptor: while SDL's queue
    // holds any, they are SDL's to dispatch, not to sleep on.
    if (wayland.prepareRead(wayland_) != 0) return false;
    // What SDL asked of the compositor meanwhile (a configure's answer, a frame) goes out
    // now, or its reply never comes while this sleeps.
    events = POLLIN;
    if (wayland.flush(wayland_) < 0 && errno == EAGAIN) events |= POLLOUT;
    return true;
}

void WindowWait::EndWaylandSleep(bool readable)
{
    // Read into SDL's queue, for it to dispatch when it next pumps; a failed read leaves
    // the display's error for SDL to find.
    if (readable) wayland.readEvents(wayland_);
    else wayland.cancelRead(wayland_);
}
