#include "pad_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "key_codes.h"

namespace pad {

namespace {
using keys::Backspace, keys::Enter, keys::Esc;

// Indexed by the value of Button, so a button added there needs its name at the same place here.
constexpr std::string_view buttonNames[] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright",
};
constexpr std::string_view axisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// The stick counts as a direction beyond Push and lets go of it inside Let.
constexpr int DirectionPush = 16000, DirectionLet = 12000;

bool Listed(const machine::InputWants& wants, uint8_t code) { return wants.keys.find(char(code)) != std::string::npos; }

Action KeyIfListed(const machine::InputWants& wants, uint8_t code)
{
    // An unlisted key becomes an action of type Nothing, which Deliver ignores.
    return Listed(wants, code) ? Action{Action::Key, code} : Action{};
}

Action PlayAction(Button button, const machine::InputWants& wants)
{
    switch (button) {
    case Button::DpadLeft: return KeyIfListed(wants, 'j');
    case Button::DpadRight: return KeyIfListed(wants, 'l');
    case Button::DpadUp: case Button::A: return KeyIfListed(wants, 'k');
    case Button::DpadDown: case Button::B: return KeyIfListed(wants, ' ');
    case Button::X: return KeyIfListed(wants, 'c');
    case Button::Y: return KeyIfListed(wants, 'h');
    case Button::Start: return KeyIfListed(wants, Esc);
    default: return {};
    }
}

// A is the first answer and B the second; with three answers (2, 3 and 4 for the
// processor) the D-pad's left, up and right give them in order. Esc is Start's.
Action AnswerAction(Button button, const machine::InputWants& wants)
{
    if (button == Button::Start) return KeyIfListed(wants, Esc);
    // The answers keep the order of wants.keys with Esc taken out. With the keys 2, 3, 4 and Esc,
    // A and left give 2, B and up give 3, and right gives 4.
    std::string answers;
    for (char c : wants.keys)
        if (uint8_t(c) != Esc) answers += c;
    auto nth = [&](std::size_t i) { return i < answers.size() ? Action{Action::Key, uint8_t(answers[i])} : Action{}; };
    switch (button) {
    case Button::A: return nth(0);
    case Button::B: return nth(1);
    case Button::DpadLeft: return answers.size() >= 3 ? nth(0) : Action{};
    case Button::DpadUp: return answers.size() >= 3 ? nth(1) : Action{};
    case Button::DpadRight: return answers.size() >= 3 ? nth(2) : Action{};
    default: return {};
    }
}
}  // namespace

std::optional<Button> ButtonNamed(std::string_view name)
{
    for (int i = 0; i < int(Button::Count); ++i)
        if (buttonNames[i] == name) return Button(i);
    return std::nullopt;
}

std::optional<Axis> AxisNamed(std::string_view name)
{
    for (int i = 0; i < int(Axis::Count); ++i)
        if (axisNames[i] == name) return Axis(i);
    return std::nullopt;
}

std::optional<Button> StandardButton(int index)
{
    static constexpr Button standard[] = {
        Button::A, Button::B, Button::X, Button::Y, Button::LeftShoulder, Button::RightShoulder,
        Button::Count, Button::Count,  // the triggers
        Button::Back, Button::Start, Button::LeftStick, Button::RightStick,
        Button::DpadUp, Button::DpadDown, Button::DpadLeft, Button::DpadRight, Button::Guide,
    };
    // Indexes 6 and 7 give nothing, and neither do those past the table's 17 entries, which
    // SetStandardState reaches as it goes through all 32 bits.
    if (index < 0 || index >= int(std::size(standard)) || standard[index] == Button::Count) return std::nullopt;
    return standard[index];
}

Action ActionFor(Button button, const machine::InputWants& wants)
{
    switch (wants.kind) {
    case InputKind::PlayKeys: return PlayAction(button, wants);
    case InputKind::Answer: return AnswerAction(button, wants);
    // Every button sends Enter here, without a look at wants.keys.
    case InputKind::AnyKey: return {Action::Key, Enter};
    case InputKind::Text:
    case InputKind::Digits:
        if (button == Button::A) return KeyIfListed(wants, Enter);
        if (button == Button::B) return KeyIfListed(wants, Backspace);
        if (button == Button::Start) return KeyIfListed(wants, Esc);
        return {};
    case InputKind::Mouse:
        if (button == Button::A) return {Action::MouseButton, uint8_t(MouseInput::Left)};
        if (button == Button::B) return {Action::MouseButton, uint8_t(MouseInput::Right)};
        if (button == Button::Start) return KeyIfListed(wants, Esc);
        return {};
    case InputKind::Nothing: return {};
    }
    return {};
}

PadInput::PadInput(MouseInput& mouse, LetterPicker* picker) : mouse_(mouse), picker_(picker)
{
    static int controllers = 0;
    holder_ = ++controllers;
}

bool GameInPlay(const machine::InputWants& wants)
{
    return wants.kind == InputKind::PlayKeys || (wants.kind == InputKind::Mouse && wants.cells.columns > 0);
}

void PadInput::Deliver(const Action& action)
{
    if (action.type == Action::Key) machine::PressKey(action.code);
    else if (action.type == Action::MouseButton) mouse_.Press(action.code, machine::PointerX(), machine::PointerY(), holder_);
}

void PadInput::Start(Held& held, Button button, bool repeats)
{
    if (held.down) return;
    const machine::InputWants& wants = machine::CurrentInputWants();
    if (picker_ && picker_->Take(button, wants)) {
        held.down = true;
        held.revision = wants.revision;
        return;
    }
    held.down = true;
    held.action = ActionFor(button, wants);
    held.revision = wants.revision;
    held.nextRepeat =
        repeats && wants.kind == InputKind::PlayKeys && held.action.type == Action::Key ? now_ + RepeatDelayMicros : 0;
    Deliver(held.action);
}

void PadInput::Stop(Held& held)
{
    if (!held.down) return;
    if (held.action.type == Action::MouseButton) mouse_.Release(held.action.code, machine::PointerX(), machine::PointerY(), holder_);
    held = Held{};
}

void PadInput::Press(Button button)
{
    bool direction = button == Button::DpadUp || button == Button::DpadDown || button == Button::DpadLeft ||
                     button == Button::DpadRight;
    Start(buttons_[int(button)], button, direction);
}

void PadInput::Release(Button button) { Stop(buttons_[int(button)]); }

void PadInput::SetAxis(Axis axis, int value)
{
    axes_[int(axis)] = std::clamp(value, -32768, 32767);
    // LeftX acts as a direction at once, while LeftY only waits for MovePointer to read it.
    if (axis == Axis::LeftX) StickDirections();
}

// The stick held left or right is the D-pad's left or right.
void PadInput::StickDirections()
{
    // Between the two thresholds neither Start nor Stop is called, so a trembling stick keeps its
    // state: 16500 starts right, 13000 still holds it and 11000 lets it go.
    int x = axes_[int(Axis::LeftX)];
    if (x <= -DirectionPush) Start(stickLeft_, Button::DpadLeft, true);
    else if (x > -DirectionLet) Stop(stickLeft_);
    if (x >= DirectionPush) Start(stickRight_, Button::DpadRight, true);
    else if (x < DirectionLet) Stop(stickRight_);
}

void PadInput::ReleaseAll()
{
    for (Held& held : buttons_) Stop(held);
    Stop(stickLeft_);
    Stop(stickRight_);
    // A stick left pushed would otherwise go on moving the pointer. Clearing standardPressed_
    // below makes buttons still down in the next state count as new presses.
    std::fill(std::begin(axes_), std::end(axes_), 0);
    restX_ = restY_ = 0;
    standardPressed_ = 0;
}

void PadInput::Update(uint64_t nowMicros)
{
    // A clock that went back counts as no time passed, where the unsigned difference would be
    // enormous.
    uint64_t passed = nowMicros > lastUpdate_ ? nowMicros - lastUpdate_ : 0;
    lastUpdate_ = now_ = nowMicros;
    const machine::InputWants& wants = machine::CurrentInputWants();
    auto repeat = [&](Held& held) {
        // A key held while the screen goes on to another reading stops repeating, as the revisions
        // differ, until it is pressed again.
        if (!held.down || held.nextRepeat == 0 || held.revision != wants.revision || now_ < held.nextRepeat) return;
        Deliver(held.action);
        // Far behind (a stall), one repeat only: keys must not pile up in the buffer.
        held.nextRepeat = std::max(held.nextRepeat + RepeatEveryMicros, now_);
    };
    for (Held& held : buttons_) repeat(held);
    repeat(stickLeft_);
    repeat(stickRight_);
    // At most two frames' worth of movement, so the pointer doesn't leap after a stall.
    if (wants.kind == InputKind::Mouse) MovePointer(std::min<uint64_t>(passed, 2 * machine::FrameMicros));
}

// Speed rises with the square of the push beyond the dead zone.
void PadInput::MovePointer(uint64_t micros)
{
    auto speed = [](int value) {
        // The push runs from 0 at the edge of the dead zone to 1 at full tilt. About halfway, at
        // 20383, it is 0.5 and the speed is 30 + 610 * 0.25 = 182.5 pixels a second.
        double push = (std::abs(double(value)) - StickDeadZone) / (32767.0 - StickDeadZone);
        if (push <= 0) return 0.0;
        push = std::min(push, 1.0);
        double pixels = SlowestPixelsPerSecond + (FastestPixelsPerSecond - SlowestPixelsPerSecond) * push * push;
        return value < 0 ? -pixels : pixels;
    };
    double vx = speed(axes_[int(Axis::LeftX)]), vy = speed(axes_[int(Axis::LeftY)]);
    if (vx == 0 && vy == 0) {
        restX_ = restY_ = 0;
        return;
    }
    // Fractions are carried from call to call, or a slow push would never move the pointer. At 30
    // pixels a second, steps of 10 ms add 0.3 each: the fourth reaches 1.2, moves one pixel and
    // leaves 0.2.
    restX_ += vx * double(micros) / 1e6;
    restY_ += vy * double(micros) / 1e6;
    int dx = int(restX_), dy = int(restY_);
    if (dx == 0 && dy == 0) return;
    restX_ -= dx;
    restY_ -= dy;
    mouse_.Move(std::clamp(machine::PointerX() + dx, 0, 639), std::clamp(machine::PointerY() + dy, 0, 479));
}

void PadInput::SetStandardState(uint32_t pressed, double leftX, double leftY)
{
    // Only the bits that differ from the last call act, so a button held over many calls is
    // pressed once.
    uint32_t changed = pressed ^ standardPressed_;
    for (int i = 0; i < 32; ++i) {
        if (!(changed >> i & 1)) continue;
        std::optional<Button> button = StandardButton(i);
        if (!button) continue;
        // A click's release in the frame of its press waits in MouseInput for the next one.
        if (pressed >> i & 1) Press(*button);
        else Release(*button);
    }
    standardPressed_ = pressed;
    auto toSdl = [](double v) { return int(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); };
    SetAxis(Axis::LeftX, toSdl(leftX));
    SetAxis(Axis::LeftY, toSdl(leftY));
}

}  // namespace pad
