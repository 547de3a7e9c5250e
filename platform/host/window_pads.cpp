/*
 * Turns SDL controller events into presses, releases and axis values on one shared pad, whichever
 * controller they come from. Open has to come first, since Close does nothing unless the subsystem
 * started. Each frame Update plays at most one line of the test script, if there is one, and then
 * updates the pad. What the script does to the virtual joystick comes back through SDL's event
 * queue to Take, like a real controller's input.
 */
#include "window_pads.h"

#include <cstdlib>
#include <sstream>

// Take casts SDL's button and axis numbers straight to pad's enums, so the two numberings must
// agree; the build stops if one of these values drifts.
static_assert(int(pad::Button::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT && int(pad::Button::A) == SDL_CONTROLLER_BUTTON_A &&
              int(pad::Button::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(int(pad::Axis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT && int(pad::Axis::LeftY) == SDL_CONTROLLER_AXIS_LEFTY);

void WindowPads::Open()
{
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events.
    if (const char* path = std::getenv("TRIQUEL_VIRTUAL_PAD")) virtualScript_ = std::fopen(path, "r");
}

bool WindowPads::Take(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, as opening needs; in the removal event it is an instance
        // id, hence the comparison there.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) open_.push_back(c);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // A controller pulled out mid-game lets go of whatever it held.
        for (auto i = open_.begin(); i != open_.end(); ++i) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*i)) == e.cdevice.which) {
                SDL_GameControllerClose(*i);
                open_.erase(i);
                break;
            }
        }
        // The controllers share pad_, so this also lets go of what the others hold.
        pad_.ReleaseAll();
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // SDL can report buttons numbered beyond those pad knows; such events are taken but change
        // nothing.
        if (e.cbutton.button < int(pad::Button::Count)) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN) pad_.Press(pad::Button(e.cbutton.button));
            else pad_.Release(pad::Button(e.cbutton.button));
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < int(pad::Axis::Count)) pad_.SetAxis(pad::Axis(e.caxis.axis), e.caxis.value);
        return true;
    default:
        return false;
    }
}

void WindowPads::Update(uint64_t now)
{
    if (virtualScript_) RunVirtualPad();
    pad_.Update(now);
}

// One line a frame, so that a press and its release reach SDL's polls apart.
void WindowPads::RunVirtualPad()
{
    int c;
    // An earlier frame may have left the end-of-file flag set, which would hide lines appended
    // since.
    std::clearerr(virtualScript_);
    while ((c = std::fgetc(virtualScript_)) != EOF) {
        if (c != '\n') {
            // A line still being written is kept here across frames until its newline arrives.
            virtualLine_ += char(c);
            continue;
        }
        std::istringstream in(virtualLine_);
        virtualLine_.clear();
        std::string name, value;
        in >> name >> value;
        if (name.empty()) continue;
        if (name == "attach" && !virtual_) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.name = "TRIQUEL virtual controller";
            virtualIndex_ = SDL_JoystickAttachVirtualEx(&desc);
            if (virtualIndex_ >= 0) virtual_ = SDL_JoystickOpen(virtualIndex_);
        } else if (name == "detach" && virtual_) {
            SDL_JoystickDetachVirtual(virtualIndex_);
            SDL_JoystickClose(virtual_);
            virtual_ = nullptr;
        } else if (!virtual_) {
            // With nothing attached a line has no effect, yet still uses up its frame.
            return;
        } else if (SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
                   b != SDL_CONTROLLER_BUTTON_INVALID) {
            SDL_JoystickSetVirtualButton(virtual_, b, value == "down" ? SDL_PRESSED : SDL_RELEASED);
        } else if (SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
                   a != SDL_CONTROLLER_AXIS_INVALID) {
            SDL_JoystickSetVirtualAxis(virtual_, a, Sint16(std::atoi(value.c_str())));
        }
        return;
    }
}

void WindowPads::Close()
{
    if (!started_) return;
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    open_.clear();
    if (virtual_) SDL_JoystickClose(virtual_);
    virtual_ = nullptr;
    if (virtualScript_) std::fclose(virtualScript_);
    virtualScript_ = nullptr;
    started_ = false;
}
