// What the window and the page feed the machine: the mouse a frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "machine.h"
#include "mouse_input.h"

namespace {

// The buttons as the program reads them.
int Buttons()
{
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    return bx;
}

// Each frame's events, in the order the host got them: 'L'/'R' a press, 'l'/'r' a
// release, 'm' a move. What the program reads after each frame is compared.
struct MouseCase {
    const char* what;
    std::vector<std::string> frames;
    std::vector<int> seen;
};

TEST(MouseInput, EveryPressIsSeenBeforeItsRelease)
{
    const MouseCase cases[] = {
        {"a click within a frame", {"Ll", "", ""}, {1, 0, 0}},
        {"a click across frames", {"L", "l", ""}, {1, 0, 0}},
        {"two clicks within a frame", {"LlLl", "", "", "", ""}, {1, 0, 1, 0, 0}},
        {"both buttons, released together", {"LRlr", ""}, {3, 0}},
        {"the right pressed while the left is held", {"L", "Rr", ""}, {1, 3, 1}},
        {"a move behind a held release waits with it", {"Llm", ""}, {1, 0}},
    };
    for (const MouseCase& c : cases) {
        machine::Reset();
        MouseInput mouse;
        std::vector<int> seen;
        for (const std::string& frame : c.frames) {
            mouse.StartFrame();
            for (char e : frame) {
                if (e == 'L' || e == 'R') mouse.Press(e == 'L' ? MouseInput::Left : MouseInput::Right, 10, 10);
                else if (e == 'l' || e == 'r') mouse.Release(e == 'l' ? MouseInput::Left : MouseInput::Right, 10, 10);
                else mouse.Move(20, 20);
            }
            seen.push_back(Buttons());
        }
        EXPECT_EQ(seen, c.seen) << c.what;
    }
}

TEST(MouseInput, TheReleaseIsWhereTheButtonWentUp)
{
    machine::Reset();
    MouseInput mouse;
    mouse.StartFrame();
    mouse.Press(MouseInput::Left, 100, 100);
    mouse.Move(150, 150);
    mouse.Release(MouseInput::Left, 200, 210);
    mouse.Move(300, 300);
    EXPECT_EQ(machine::PointerX(), 150);
    mouse.StartFrame();
    EXPECT_EQ(Buttons(), 0);
    EXPECT_EQ(machine::PointerX(), 300);
    EXPECT_EQ(machine::PointerY(), 300);
}

// A bouncing button or an auto-clicker: a thousand clicks in a frame leave a few
// waiting, not a thousand frames' worth, and the button ends as it was left.
TEST(MouseInput, AFloodOfClicksIsMergedToAFewWaiting)
{
    for (bool heldAtTheEnd : {false, true}) {
        machine::Reset();
        MouseInput mouse;
        mouse.StartFrame();
        for (int i = 0; i < 1000; ++i) {
            mouse.Press(MouseInput::Left, i % 640, 5);
            mouse.Release(MouseInput::Left, i % 640, 5);
        }
        if (heldAtTheEnd) mouse.Press(MouseInput::Left, 7, 7);
        EXPECT_LE(mouse.ChangesWaiting(), MouseInput::MostWaiting);
        int frames = 0, clicks = 0, last = 1;
        while (mouse.ChangesWaiting() > 0 && frames < 100) {
            mouse.StartFrame();
            ++frames;
            int now = Buttons();
            clicks += last == 0 && now == 1;
            last = now;
        }
        EXPECT_LE(frames, int(MouseInput::MostWaiting));
        EXPECT_GE(clicks, 2) << "the clicks kept are seen";
        EXPECT_EQ(Buttons(), heldAtTheEnd ? 1 : 0);
    }
}

}  // namespace
