// The window's and the page's frame loop against a clock of the test's own:
// emulated time never runs more than a frame ahead of real time, whatever input
// comes while it sleeps, and input taken meanwhile reaches the program at once.
#include <gtest/gtest.h>

#include <functional>

#include "console.h"
#include "frame_loop.h"
#include "machine.h"
#include "mouse_input.h"

namespace {

class FakeHost : public FrameLoopHost {
public:
    uint64_t real = 1000000;
    int presents = 0;
    // Called at each sleep with the time it was asked for; returns true for input taken.
    std::function<bool(uint64_t)> duringSleep = [](uint64_t) { return false; };
    // What the host finds waiting at a frame's start.
    std::function<void()> atFrameStart = [] {};
    MouseInput mouse;
    bool left = false;
    uint64_t away = 0;  // how long the player stays away once they leave
    int pauses = 0;

    void Begin() { StartPace(); }
    void SpeakerChanged(uint64_t, int) override {}
    void Shutdown() override {}

private:
    uint64_t RealMicros() override { return real; }
    void TakeInput() override
    {
        mouse.StartFrame();
        atFrameStart();
        atFrameStart = [] {};
    }
    bool PlayerLeft() override { return left; }
    void WaitWhileLeft() override
    {
        ++pauses;
        real += away;
        left = false;
    }
    void RenderAudio(uint64_t) override {}
    void Present() override { ++presents; }
    bool Sleep(uint64_t micros) override
    {
        // Whatever arrives cuts the sleep short: a millisecond into it.
        const uint64_t slept = std::min<uint64_t>(micros, 1000);
        real += slept;
        if (duringSleep(slept)) return true;
        real += micros - slept;
        return false;
    }
};

int Buttons()
{
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    return bx;
}

TEST(FrameLoop, ALongDelayLastsItsLengthWhateverArrivesMeanwhile)
{
    FakeHost host;
    host.Begin();
    host.duringSleep = [](uint64_t) { return true; };  // a mouse moved all the while
    host.Advance(5000000);                             // Delay(5000)
    EXPECT_GE(host.real, 1000000u + 5000000u - machine::FrameMicros);
    EXPECT_LE(host.real, 1000000u + 5000000u);
}

TEST(FrameLoop, InputDuringAFramesSleepReachesTheProgramAtOnceAndIsShown)
{
    FakeHost host;
    host.Begin();
    host.Advance(0);
    const int shown = host.presents;
    host.duringSleep = [](uint64_t) { return true; };
    host.Advance(machine::FrameMicros);
    EXPECT_LT(host.real, 1000000u + machine::FrameMicros) << "the frame's sleep was not cut short";
    host.duringSleep = [](uint64_t) { return false; };
    host.real += 100;  // the program took the key and drew: shown at the next frame, however soon
    host.Advance(2 * machine::FrameMicros);
    EXPECT_EQ(host.presents, shown + 1);
}

// The player leaves at the start of a five-second delay and comes back three seconds
// later: the delay stops where it stood and serves the rest afterwards.
TEST(FrameLoop, LeavingInTheMiddleOfADelayKeepsTheRestOfIt)
{
    FakeHost host;
    host.Begin();
    host.away = 3000000;
    host.duringSleep = [&](uint64_t) {
        host.left = host.pauses == 0;
        return host.left;
    };
    host.Advance(5000000);
    EXPECT_EQ(host.pauses, 1);
    EXPECT_GE(host.real, 1000000u + 8000000u - machine::FrameMicros);
    EXPECT_LE(host.real, 1000000u + 8000000u);
    // Left at a frame's start, between two polls: the next frame is a frame later.
    host.left = true;
    host.away = 60000000;
    host.Advance(5000000 + machine::FrameMicros);
    EXPECT_EQ(host.pauses, 2);
    EXPECT_LE(host.real, 1000000u + 68000000u + machine::FrameMicros);
}

// A press taken at a frame's start and its release arriving during that frame's
// sleep: the program must read the button down before it reads it up.
TEST(FrameLoop, AClickWhoseReleaseArrivesWhileSleepingIsNotLost)
{
    machine::Reset();
    FakeHost host;
    host.Begin();
    host.Advance(0);
    host.atFrameStart = [&] { host.mouse.Press(MouseInput::Left, 50, 50); };  // came while the program ran
    host.duringSleep = [&](uint64_t) {
        host.mouse.Release(MouseInput::Left, 50, 50);
        host.duringSleep = [](uint64_t) { return false; };
        return true;
    };
    host.Advance(machine::FrameMicros);
    EXPECT_EQ(Buttons(), 1);
    host.Advance(2 * machine::FrameMicros);
    EXPECT_EQ(Buttons(), 0);
}

}  // namespace
