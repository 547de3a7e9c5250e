/*
 * Feeds sequences of mouse readings to the menu's click tracking and checks the state and button
 * flags they lead to. The tracking remembers earlier readings, so ResetClick has to come before
 * each sequence. A button ends up chosen when the press and the release both lie strictly inside
 * its rectangle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menu.h"

namespace {

// The buttons are bits: 1 is left, 2 is right, 3 is both.
struct Reading {
    int16_t buttons, x, y;
};

struct ClickCase {
    const char* what;
    std::vector<Reading> readings;
    ClickState state;
    // The flag is set by the press already, as "still held" shows, and a release outside takes it
    // back.
    int chosen;  // the one button whose flag is set, or -1
};

// Bloquerama's inner rectangle is (367, 20)–(517, 40), the centre's (278, 260)–(362, 325).
const ClickCase cases[] = {
    {"press and release inside", {{1, 400, 30}, {0, 410, 32}}, ClickState::Released, BloqueramaButton},
    {"press inside, release outside", {{1, 400, 30}, {0, 400, 60}}, ClickState::Released, -1},
    {"press outside, release inside", {{1, 400, 60}, {0, 400, 30}}, ClickState::Released, -1},
    {"press on the edge line", {{1, 367, 30}, {0, 400, 30}}, ClickState::Released, -1},
    {"press on the frame band", {{1, 365, 30}, {0, 400, 30}}, ClickState::Released, -1},
    {"release on the bottom edge", {{1, 400, 30}, {0, 400, 40}}, ClickState::Released, -1},
    {"just inside the corner", {{1, 368, 21}, {0, 516, 39}}, ClickState::Released, BloqueramaButton},
    {"right button alone", {{2, 400, 30}, {0, 400, 30}}, ClickState::Idle, -1},
    {"both buttons from idle", {{3, 400, 30}, {0, 400, 30}}, ClickState::Idle, -1},
    {"right pressed and let go during a click", {{1, 300, 300}, {3, 300, 300}, {1, 300, 300}, {2, 10, 10}, {0, 300, 300}},
     ClickState::Released, CentreButton},
    {"still held", {{1, 300, 300}, {1, 10, 10}}, ClickState::Pressed, CentreButton},
    {"moves while held do not change the flags", {{1, 400, 30}, {1, 150, 30}, {0, 400, 30}}, ClickState::Released,
     BloqueramaButton},
};

TEST(MenuClick, CountsOnlyALeftPressAndReleaseInsideOneButton)
{
    for (const ClickCase& c : cases) {
        ResetClick();
        // A press is a reading of exactly 1 from idle, and the release is the first reading of 0.
        // That is why a 2 at (10, 10) in the middle of a click does not count as letting go there.
        for (const Reading& r : c.readings) TrackClick(r.buttons, r.x, r.y);
        EXPECT_EQ(c.state, CurrentClickState()) << c.what;
        for (int b = 0; b < ButtonCount; ++b)
            EXPECT_EQ(b == c.chosen, ButtonFlag(MenuButton(b))) << c.what << ", button " << b;
    }
}

TEST(MenuClick, EveryButtonHasItsOwnRectangle)
{
    // Points at the middle of each rectangle: for Bloquerama (367 + 517) / 2 = 442 and (20 + 40) /
    // 2 = 30.
    const struct { int16_t x, y; MenuButton button; } centres[] = {
        {442, 30, BloqueramaButton}, {195, 30, MaboButton}, {195, 90, DinamitorioButton},
        {442, 90, ExitButton},       {320, 292, CentreButton},
    };
    for (const auto& c : centres) {
        ResetClick();
        TrackClick(1, c.x, c.y);
        TrackClick(0, c.x, c.y);
        for (int b = 0; b < ButtonCount; ++b) EXPECT_EQ(b == c.button, ButtonFlag(MenuButton(b))) << b;
    }
}

}  // namespace
