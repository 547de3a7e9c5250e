// The mouse as the hosts feed it: buttons held across events, and a release
// of a button pressed in the same frame kept for the next one.
#include <gtest/gtest.h>

#include "console.h"
#include "machine.h"
#include "mouse_input.h"

namespace {

struct Reading {
    int buttons, x, y;
    bool operator==(const Reading&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Reading& r)
{
    return out << "buttons " << r.buttons << " at " << r.x << "," << r.y;
}

Reading ReadDriver()
{
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    return {bx, cx, dx};
}

TEST(MouseInput, ButtonsHeldAndReleasesKeptForTheNextFrame)
{
    constexpr int L = MouseInput::Left, R = MouseInput::Right;
    enum Op { Frame, Move, Press, Release };
    struct Step {
        Op op;
        int bit, x, y;
        Reading seen;            // what the driver reads afterwards
        bool mayReleaseLeft, mayReleaseRight;
    } steps[] = {
        {Move, 0, 100, 50, {0, 100, 50}, true, true},
        {Press, L, 101, 50, {L, 101, 50}, false, true},   // pressed this frame: its release must wait
        {Move, 0, 120, 60, {L, 120, 60}, false, true},    // dragged with the button held
        {Frame, 0, 0, 0, {L, 120, 60}, true, true},       // a new frame may release it
        {Press, R, 121, 60, {L | R, 121, 60}, true, false},
        {Release, L, 122, 61, {R, 122, 61}, true, false},
        {Frame, 0, 0, 0, {R, 122, 61}, true, true},
        {Release, R, 123, 62, {0, 123, 62}, true, true},
        {Press, L, 5, 6, {L, 5, 6}, false, true},
        {Frame, 0, 0, 0, {L, 5, 6}, true, true},
        {Release, L, 5, 6, {0, 5, 6}, true, true},
    };
    machine::Reset();
    MouseInput mouse;
    mouse.StartFrame();
    int n = 0;
    for (const Step& s : steps) {
        switch (s.op) {
        case Frame: mouse.StartFrame(); break;
        case Move: mouse.Move(s.x, s.y); break;
        case Press: mouse.Press(s.bit, s.x, s.y); break;
        case Release: mouse.Release(s.bit, s.x, s.y); break;
        }
        EXPECT_EQ(ReadDriver(), s.seen) << "step " << n;
        EXPECT_EQ(mouse.MayRelease(L), s.mayReleaseLeft) << "step " << n;
        EXPECT_EQ(mouse.MayRelease(R), s.mayReleaseRight) << "step " << n;
        ++n;
    }
}

}  // namespace
