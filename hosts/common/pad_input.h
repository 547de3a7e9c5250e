// A game controller as a host feeds it to the machine: its buttons and left stick
// become keys in the buffer and the mouse's pointer and buttons, as the screen on
// display reads them (machine::CurrentInputWants). The window, the page and the
// script driver all go through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "letter_picker.h"
#include "machine.h"
#include "key_repeat.h"
#include "mouse_input.h"

namespace pad {

// In the order and with the names of SDL's game-controller buttons and axes.
enum class Button {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// SDL's name of a button or axis ("a", "dpleft", "leftx" …).
std::optional<Button> ButtonNamed(std::string_view name);
std::optional<Axis> AxisNamed(std::string_view name);
// The button at an index of the Gamepad API's "standard" mapping (none for the triggers).
std::optional<Button> StandardButton(int index);

// What pressing a button does on a screen that reads input as wants says.
struct Action {
    enum Type { Nothing, Key, MouseButton } type = Nothing;
    uint8_t code = 0;  // the key's buffer code, or the mouse driver's button bit
    bool operator==(const Action&) const = default;
};
Action ActionFor(Button button, const machine::InputWants& wants);
// A game is in play (Bloquerama's and Mabo's keys, Dinamitorio's board of cells): a
// controller pulled out then pauses it.
bool GameInPlay(const machine::InputWants& wants);

// A held direction repeats as a held key does.
using keys::RepeatDelayMicros, keys::RepeatEveryMicros;
// The stick counts as pushed beyond this (of 32767), and moves the pointer from
// slow enough to stop on a 20-pixel cell to across the screen in about a second.
constexpr int StickDeadZone = 8000;
constexpr double SlowestPixelsPerSecond = 30;
constexpr double FastestPixelsPerSecond = 640;

class PadInput {
public:
    // With a picker, the controller types where the screen reads a name or a number.
    // Each controller holds the mouse's buttons on its own (MouseInput's holder).
    explicit PadInput(MouseInput& mouse, LetterPicker* picker = nullptr);

    void Press(Button button);
    void Release(Button button);
    // value −32768 … 32767, as SDL gives it (triggers 0 … 32767).
    void SetAxis(Axis axis, int value);
    // The controller went away: every button and mouse button it held is let go.
    void ReleaseAll();
    // Emulated time reached nowMicros: held directions repeat, the stick moves the pointer.
    void Update(uint64_t nowMicros);

    // The page's controller in the Gamepad API's standard mapping: button i held
    // when bit i of pressed is set; the left stick at (leftX, leftY), −1 … 1.
    void SetStandardState(uint32_t pressed, double leftX, double leftY);
    // The buttons held now count as held from before: their press gives nothing.
    void HoldStandardState(uint32_t pressed) { standardPressed_ = pressed; }

private:
    struct Held {
        bool down = false;
        Action action;
        uint32_t revision = 0;  // the reading it was pressed on
        uint64_t nextRepeat = 0;
    };
    void Start(Held& held, Button button, bool repeats);
    void Stop(Held& held);
    void Deliver(const Action& action);
    void StickDirections();
    void MovePointer(uint64_t micros);

    MouseInput& mouse_;
    LetterPicker* picker_;
    int holder_;
    Held buttons_[int(Button::Count)];
    Held stickLeft_, stickRight_;
    int axes_[int(Axis::Count)] = {};
    uint64_t now_ = 0, lastUpdate_ = 0;
    double restX_ = 0, restY_ = 0;  // the pointer's move not yet a whole pixel
    uint32_t standardPressed_ = 0;
};

}  // namespace pad
