#include "pad_input.h"

#include <gtest/gtest.h>

#include <string>

#include "console.h"
#include "machine.h"

namespace {

using pad::Action;
using pad::Button;

machine::InputWants Wants(InputKind kind, std::string keys)
{
    machine::InputWants wants;
    wants.kind = kind;
    wants.keys = std::move(keys);
    return wants;
}

Action Key(char code) { return {Action::Key, uint8_t(code)}; }
constexpr Action None{};

TEST(PadMapping, FollowsWhatTheScreenReads)
{
    const auto bloquerama = Wants(InputKind::PlayKeys, "jlk cq\x1b");
    const auto mabo = Wants(InputKind::PlayKeys, "jlk hq\x1b");
    const auto otra = Wants(InputKind::Answer, "sn");
    const auto farewell = Wants(InputKind::Answer, "s");
    const auto processor = Wants(InputKind::Answer, "234");
    const auto title = Wants(InputKind::Answer, "j\x1b");
    const auto gameOver = Wants(InputKind::AnyKey, "");
    const auto name = Wants(InputKind::Text, "\r\b\x1b");
    const auto prompt = Wants(InputKind::Text, "\r\b");
    const auto mines = Wants(InputKind::Digits, "\r");
    const auto menu = Wants(InputKind::Mouse, "bmdse\x1b");
    const auto dinamitorio = Wants(InputKind::Mouse, "q");
    const auto countdown = Wants(InputKind::Nothing, "");
    const Action left{Action::MouseButton, 1}, right{Action::MouseButton, 2};
    const struct {
        const char* screen;
        const machine::InputWants& wants;
        Button button;
        Action action;
    } cases[] = {
        {"Bloquerama", bloquerama, Button::DpadLeft, Key('j')},
        {"Bloquerama", bloquerama, Button::DpadRight, Key('l')},
        {"Bloquerama", bloquerama, Button::DpadUp, Key('k')},
        {"Bloquerama", bloquerama, Button::A, Key('k')},
        {"Bloquerama", bloquerama, Button::DpadDown, Key(' ')},
        {"Bloquerama", bloquerama, Button::B, Key(' ')},
        {"Bloquerama", bloquerama, Button::X, Key('c')},
        {"Bloquerama has no pause", bloquerama, Button::Y, None},
        {"Bloquerama", bloquerama, Button::Start, Key('\x1b')},
        {"Mabo's pause", mabo, Button::Y, Key('h')},
        {"Mabo has no block style", mabo, Button::X, None},
        {"¿Otra?", otra, Button::A, Key('s')},
        {"¿Otra?", otra, Button::B, Key('n')},
        {"¿Otra? takes no D-pad", otra, Button::DpadLeft, None},
        {"farewell", farewell, Button::A, Key('s')},
        {"farewell reads no N", farewell, Button::B, None},
        {"processor", processor, Button::DpadLeft, Key('2')},
        {"processor", processor, Button::DpadUp, Key('3')},
        {"processor", processor, Button::DpadRight, Key('4')},
        {"processor", processor, Button::A, Key('2')},
        {"Mabo's title", title, Button::A, Key('j')},
        {"Mabo's title", title, Button::Start, Key('\x1b')},
        {"Mabo's title: B is no Esc", title, Button::B, None},
        {"Game Over", gameOver, Button::Y, Key('\r')},
        {"Game Over", gameOver, Button::DpadDown, Key('\r')},
        {"name entry", name, Button::A, Key('\r')},
        {"name entry", name, Button::B, Key('\b')},
        {"name entry", name, Button::Start, Key('\x1b')},
        {"prompt", prompt, Button::Start, None},
        {"mine count", mines, Button::A, Key('\r')},
        {"mine count", mines, Button::B, None},
        {"menu", menu, Button::A, left},
        {"menu", menu, Button::B, right},
        {"menu's Exit", menu, Button::Start, Key('\x1b')},
        {"menu", menu, Button::DpadLeft, None},
        {"Dinamitorio reads no Esc", dinamitorio, Button::Start, None},
        {"Dinamitorio", dinamitorio, Button::B, right},
        {"countdown", countdown, Button::A, None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pad::ActionFor(c.button, c.wants), c.action) << c.screen << ", button " << int(c.button);
}

TEST(PadMapping, NamesAreSdlsAndTheStandardGamepadsOrder)
{
    EXPECT_EQ(pad::ButtonNamed("dpleft"), Button::DpadLeft);
    EXPECT_EQ(pad::ButtonNamed("start"), Button::Start);
    EXPECT_EQ(pad::ButtonNamed("leftx"), std::nullopt);
    EXPECT_EQ(pad::AxisNamed("lefty"), pad::Axis::LeftY);
    EXPECT_EQ(pad::StandardButton(0), Button::A);
    EXPECT_EQ(pad::StandardButton(3), Button::Y);
    EXPECT_EQ(pad::StandardButton(6), std::nullopt);  // a trigger
    EXPECT_EQ(pad::StandardButton(9), Button::Start);
    EXPECT_EQ(pad::StandardButton(14), Button::DpadLeft);
    EXPECT_EQ(pad::StandardButton(17), std::nullopt);
}

class Pad : public ::testing::Test {
protected:
    void SetUp() override { machine::Reset(); }
    std::string Keys()
    {
        std::string keys;
        while (KeyPressed()) keys += char(ReadKey());
        return keys;
    }
    MouseInput mouse;
    pad::PadInput pad{mouse};
};

TEST_F(Pad, AHeldDirectionRepeatsAtTheKeyboardsRateOnlyInPlayAndOnlyOnItsScreen)
{
    WantInput(InputKind::PlayKeys, "jlk cq\x1b");
    pad.Update(1000000);
    pad.Press(Button::DpadLeft);
    EXPECT_EQ(Keys(), "j");
    pad.Update(1000000 + pad::RepeatDelayMicros - 1);
    EXPECT_EQ(Keys(), "");
    pad.Update(1000000 + pad::RepeatDelayMicros);
    pad.Update(1000000 + pad::RepeatDelayMicros + pad::RepeatEveryMicros);
    EXPECT_EQ(Keys(), "jj");
    // A button does not repeat.
    pad.Press(Button::A);
    pad.Update(3000000);
    EXPECT_EQ(Keys(), "kj");
    // Another screen: the held direction stops, even when that screen reads it too.
    WantInput(InputKind::Answer, "sn");
    WantInput(InputKind::PlayKeys, "jlk cq\x1b");
    pad.Update(4000000);
    EXPECT_EQ(Keys(), "");
    pad.Release(Button::DpadLeft);
    pad.Press(Button::DpadLeft);
    EXPECT_EQ(Keys(), "j");
    // The stick left is the D-pad's left, with a margin against jitter.
    pad.Release(Button::DpadLeft);
    pad.SetAxis(pad::Axis::LeftX, -20000);
    pad.SetAxis(pad::Axis::LeftX, -14000);
    pad.SetAxis(pad::Axis::LeftX, -20000);
    EXPECT_EQ(Keys(), "j");
    pad.SetAxis(pad::Axis::LeftX, 0);
    pad.SetAxis(pad::Axis::LeftX, 20000);
    EXPECT_EQ(Keys(), "l");
}

TEST_F(Pad, TheStickMovesThePointerFasterTheFurtherItIsPushed)
{
    WantInput(InputKind::Mouse, "q");
    machine::MoveMouse(320, 240, 0);
    auto moveFor = [&](int x, int y, uint64_t micros) {
        int x0 = machine::PointerX(), y0 = machine::PointerY();
        pad.SetAxis(pad::Axis::LeftX, x);
        pad.SetAxis(pad::Axis::LeftY, y);
        uint64_t start = 10000000;
        pad.Update(start);
        for (uint64_t t = machine::FrameMicros; t <= micros; t += machine::FrameMicros) pad.Update(start + t);
        return std::pair(machine::PointerX() - x0, machine::PointerY() - y0);
    };
    EXPECT_EQ(moveFor(7000, 7000, 1000000), std::pair(0, 0)) << "inside the dead zone";
    auto [slowX, slowY] = moveFor(9000, 0, 1000000);
    EXPECT_GT(slowX, 0);
    EXPECT_LT(slowX, 40) << "a light push crosses under two cells a second";
    EXPECT_EQ(slowY, 0);
    machine::MoveMouse(320, 240, 0);
    EXPECT_LT(moveFor(-32768, 0, 500000).first, -250) << "a full push crosses the screen in about a second";
    machine::MoveMouse(320, 240, 0);
    EXPECT_EQ(moveFor(0, 32767, 2000000).second, 239) << "stops at the screen's edge";
}

TEST_F(Pad, ButtonsHoldTheMouseAndAnUnplugLetsGo)
{
    WantInput(InputKind::Mouse, "q");
    auto buttonsDown = [] {  // as the game asks the mouse driver (function 3)
        int16_t ax = 3, bx = -1, cx = 0, dx = 0;
        MouseInterrupt(ax, bx, cx, dx);
        return bx;
    };
    mouse.StartFrame();
    pad.Press(Button::B);
    EXPECT_EQ(buttonsDown(), 2);
    pad.Release(Button::B);
    EXPECT_EQ(buttonsDown(), 2) << "a release in the frame of the press would never be seen: it waits for the next";
    mouse.StartFrame();
    EXPECT_EQ(buttonsDown(), 0);
    mouse.StartFrame();
    pad.Press(Button::B);
    mouse.StartFrame();
    pad.ReleaseAll();
    EXPECT_EQ(buttonsDown(), 0);
    // The page's standard gamepad: bit 1 is B.
    mouse.StartFrame();
    pad.SetStandardState(1u << 1, 0, 0);
    EXPECT_EQ(buttonsDown(), 2);
}

// Two controllers and the mouse each hold the left button on their own: it comes up,
// and the click acts, only when the last of them lets go, whichever order they let go in.
TEST_F(Pad, EachControllerAndTheMouseHoldTheButtonOnTheirOwn)
{
    WantInput(InputKind::Mouse, "q");
    pad::PadInput second{mouse};
    auto leftDown = [&] {
        for (int frame = 0; frame < 3; ++frame) mouse.StartFrame();
        int16_t ax = 3, bx = -1, cx = 0, dx = 0;
        MouseInterrupt(ax, bx, cx, dx);
        return (bx & MouseInput::Left) != 0;
    };
    pad.Press(Button::A);
    second.Press(Button::A);
    second.Release(Button::A);
    EXPECT_TRUE(leftDown()) << "the second controller let go of the first's button";
    mouse.Press(MouseInput::Left, 10, 10);
    pad.Release(Button::A);
    EXPECT_TRUE(leftDown()) << "the first controller let go of the mouse's button";
    second.Press(Button::A);
    second.ReleaseAll();  // pulled out
    EXPECT_TRUE(leftDown());
    mouse.Release(MouseInput::Left, 10, 10);
    EXPECT_FALSE(leftDown());
}

}  // namespace

// The letter picker: Dinamitorio's Minas field reads digits only, a name the letters
// with Ñ after N, the digits and the space; a new entry starts again from the first.
TEST(PadPicker, TypesTheLetterAtTheCursorWhereTextOrDigitsAreRead)
{
    machine::Reset();
    MouseInput mouse;
    pad::LetterPicker picker;
    pad::PadInput pad{mouse, &picker};
    auto tap = [&](Button b) {
        pad.Press(b);
        pad.Release(b);
    };
    auto keys = [] {
        std::string k;
        while (KeyPressed()) k += char(ReadKey());
        return k;
    };
    WantInput(InputKind::Digits, "\r\b");
    tap(Button::DpadDown);  // from 0 back to 9
    tap(Button::A);
    tap(Button::DpadUp);
    tap(Button::DpadRight);
    tap(Button::B);
    tap(Button::Start);
    EXPECT_EQ(keys(), "90\b\r");

    WantInput(InputKind::Text, "\r\b\x1b");
    EXPECT_EQ(picker.LetterName(machine::CurrentInputWants()), "A");
    for (int i = 0; i < 14; ++i) tap(Button::DpadUp);
    EXPECT_EQ(picker.Describe(machine::CurrentInputWants()).rfind("letra \xC3\x91", 0), 0u);
    tap(Button::A);
    tap(Button::Back);
    EXPECT_EQ(keys(), "\xA5\x1b");  // Ñ in code page 437, then Esc
    WantInput(InputKind::PlayKeys, "jlk cq\x1b");
    EXPECT_EQ(picker.Describe(machine::CurrentInputWants()), "");
    tap(Button::A);
    EXPECT_EQ(keys(), "k");  // in play, A is the game's own again
}
