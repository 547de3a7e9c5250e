#include "window_pads.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "window_wait.h"

// TakeEvent casts SDL's button numbers straight to pad::Button, so the build must stop if the two
// numberings drift apart.
static_assert(int(pad::Button::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT && int(pad::Button::A) == SDL_CONTROLLER_BUTTON_A &&
              int(pad::Button::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(int(pad::Axis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT && int(pad::Axis::LeftY) == SDL_CONTROLLER_AXIS_LEFTY);

void WindowPads::Open()
{
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events.
    const char* path = std::getenv("TRIQUEL_VIRTUAL_PAD");
    // Without a script this returns with started_ set: real controllers work and Close still has
    // its work to do.
    if (!path || !(virtualScript_ = std::fopen(path, "r"))) return;
    // Non-blocking, so that the loop emptying the watch in PlayVirtualPad ends when nothing is
    // left instead of hanging there.
    virtualWatch_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    stopWake_ = eventfd(0, EFD_CLOEXEC);
    if (virtualWatch_ < 0 || stopWake_ < 0 || inotify_add_watch(virtualWatch_, path, IN_MODIFY) < 0) return;
    stopping_ = false;
    virtualPlayer_ = std::thread([this] { PlayVirtualPad(); });
}

bool WindowPads::Take(const SDL_Event& e)
{
    if (!TakeEvent(e)) return false;
    std::lock_guard<std::mutex> lock(takenMutex_);
    // Counted under the lock, so that AwaitTaken cannot miss the change between testing the count
    // and going to sleep.
    ++taken_;
    takenChanged_.notify_all();
    return true;
}

pad::PadInput* WindowPads::Input(SDL_JoystickID id)
{
    for (Controller& c : open_)
        if (c.id == id) return c.input.get();
    return nullptr;
}

bool WindowPads::TakeEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (Input(id)) SDL_GameControllerClose(c);  // already open
            else open_.push_back({c, id, std::make_unique<pad::PadInput>(mouse_, &picker_)});
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // A controller pulled out lets go of whatever it held, and a game in play waits.
        for (auto i = open_.begin(); i != open_.end(); ++i) {
            if (i->id != e.cdevice.which) continue;
            i->input->ReleaseAll();
            SDL_GameControllerClose(i->controller);
            open_.erase(i);
            if (pad::GameInPlay(machine::CurrentInputWants())) unplugged_ = true;
            break;
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (pad::PadInput* input = Input(e.cbutton.which); input && e.cbutton.button < int(pad::Button::Count)) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN) input->Press(pad::Button(e.cbutton.button));
            else input->Release(pad::Button(e.cbutton.button));
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (pad::PadInput* input = Input(e.caxis.which); input && e.caxis.axis < int(pad::Axis::Count))
            input->SetAxis(pad::Axis(e.caxis.axis), e.caxis.value);
        return true;
    default:
        return false;
    }
}

std::string WindowPads::PickerText()
{
    return open_.empty() ? "" : picker_.Describe(machine::CurrentInputWants());
}

void WindowPads::Update(uint64_t now)
{
    for (Controller& c : open_) c.input->Update(now);
}

void WindowPads::PlayVirtualPad()
{
    std::string line;
    while (!stopping_) {
        int c;
        // End of file sticks to the stream: without this, text added later would not be read. A
        // line half written at that point stays in line until its end arrives.
        std::clearerr(virtualScript_);
        while (!stopping_ && (c = std::fgetc(virtualScript_)) != EOF) {
            if (c != '\n') {
                line += char(c);
                continue;
            }
            uint64_t taken;
            {
                // Read before the line is played: read afterwards, it might already include the
                // line's own event, and AwaitTaken would wait for another.
                std::lock_guard<std::mutex> lock(takenMutex_);
                taken = taken_;
            }
            // A press and its release, or a detach and the next attach, must reach the
            // program as two events, not cancel out before SDL next looks.
            if (PlayLine(line)) {
                WindowWait::Wake();
                AwaitTaken(taken);
            }
            line.clear();
        }
        if (stopping_) break;
        // Nothing more written yet: wait for the file to grow, or for the end.
        pollfd watched[2] = {{virtualWatch_, POLLIN, 0}, {stopWake_, POLLIN, 0}};
        if (poll(watched, 2, -1) <= 0) continue;
        char events[4096];
        // The events only say that the file grew. Left unread, they would make the next poll
        // return at once, again and again.
        while (read(virtualWatch_, events, sizeof events) > 0) {
        }
    }
}

// True only when something changed, so that the caller waits only then. "2 a down" presses A on
// virtual_[1]; with no leading number, "a down" goes to virtual_[0].
bool WindowPads::PlayLine(const std::string& line)
{
    std::istringstream in(line);
    std::string name, value;
    in >> name;
    int number = 1;
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
        number = std::atoi(name.c_str());
        in >> name;
    }
    in >> value;
    if (number < 1 || number > VirtualPads) return false;
    SDL_Joystick*& pad = virtual_[std::size_t(number - 1)];
    if (name == "attach" && !pad) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "TRIQUEL virtual controller";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) pad = SDL_JoystickOpen(index);
        return pad != nullptr;
    }
    if (name == "detach" && pad) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        // Detaching takes a device index, which shifts as controllers come and go, so it is looked
        // up by the lasting instance id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(pad);
        pad = nullptr;
        return true;
    }
    if (!pad) return false;
    if (SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str()); b != SDL_CONTROLLER_BUTTON_INVALID) {
        Uint8 state = value == "down" ? SDL_PRESSED : SDL_RELEASED;
        // Setting the state it already has would raise no event, and the script would stand still
        // for AwaitTaken's whole limit.
        if (SDL_JoystickGetButton(pad, b) == state) return false;
        SDL_JoystickSetVirtualButton(pad, b, state);
        return true;
    }
    if (SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str()); a != SDL_CONTROLLER_AXIS_INVALID) {
        Sint16 position = Sint16(std::atoi(value.c_str()));
        if (SDL_JoystickGetAxis(pad, a) == position) return false;
        SDL_JoystickSetVirtualAxis(pad, a, position);
        return true;
    }
    return false;
}

void WindowPads::AwaitTaken(uint64_t taken)
{
    // Bounded, for a change SDL turns into no event (a stick moved within its dead zone),
    // yet long enough for a program that a busy machine holds back for a while.
    std::unique_lock<std::mutex> lock(takenMutex_);
    // Any controller event satisfies this, a real controller's too; stopping_ ends the wait early
    // so that closing is not held up.
    takenChanged_.wait_for(lock, std::chrono::seconds(10), [&] { return taken_ > taken || stopping_; });
}

void WindowPads::StopVirtualPad()
{
    // No thread was ever started, or it has already been joined.
    if (!virtualPlayer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(takenMutex_);
        stopping_ = true;
        takenChanged_.notify_all();
    }
    uint64_t one = 1;
    // Wakes the thread from its poll, which has no time limit; an eventfd takes exactly eight
    // bytes.
    if (write(stopWake_, &one, sizeof one) < 0) std::perror("TRIQUEL_VIRTUAL_PAD");
    virtualPlayer_.join();
}

void WindowPads::Close()
{
    if (!started_) return;
    for (Controller& c : open_) SDL_GameControllerClose(c.controller);
    open_.clear();
    // Must come before the rest: until joined, the thread may still use virtual_, both descriptors
    // and the script.
    StopVirtualPad();
    for (SDL_Joystick*& pad : virtual_) {
        if (pad) SDL_JoystickClose(pad);
        pad = nullptr;
    }
    for (int* fd : {&virtualWatch_, &stopWake_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    if (virtualScript_) std::fclose(virtualScript_);
    virtualScript_ = nullptr;
    started_ = false;
}
