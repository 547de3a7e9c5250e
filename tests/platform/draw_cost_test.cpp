// What drawing charges: the model's terms as the operations add them up, the
// pointer only when its counter crosses zero, and the time given to the host
// while a long drawing is under way.
#include <gtest/gtest.h>

#include <vector>

#include "console.h"
#include "draw_cost.h"
#include "graphics.h"
#include "graphics_screen.h"
#include "host.h"
#include "machine.h"

namespace {

class DrawCost : public GraphicsScreen {
protected:
    template <typename Drawing>
    static uint64_t NanosOf(Drawing draw)
    {
        const uint64_t before = machine::DrawingNanos();
        draw();
        return machine::DrawingNanos() - before;
    }
};

using namespace drawcost;

TEST_F(DrawCost, SolidRunsPayPerRowPerWholeByteAndMoreForEdgeBytes)
{
    struct Case {
        int x1, y1, x2, y2;
        uint64_t nanos;
    };
    const Case cases[] = {
        {0, 0, 639, 0, CallNanos + RowNanos + 80 * ByteNanos},            // a whole row
        {8, 5, 15, 5, CallNanos + RowNanos + ByteNanos},                  // one byte, whole
        {9, 5, 14, 5, CallNanos + RowNanos + EdgeByteNanos},              // inside one byte
        {3, 5, 20, 5, CallNanos + RowNanos + ByteNanos + 2 * EdgeByteNanos},  // both ends partial
        {8, 0, 23, 9, CallNanos + 10 * (RowNanos + 2 * ByteNanos)},       // ten rows
        {-50, -50, -1, -1, CallNanos},                                    // off the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(NanosOf([&] { bar(c.x1, c.y1, c.x2, c.y2); }), c.nanos) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(NanosOf([] { cleardevice(); }), CallNanos + 480 * (RowNanos + 80 * ByteNanos));
    EXPECT_EQ(NanosOf([] { line(10, 10, 19, 10); }), CallNanos + 10 * PixelNanos);
}

TEST_F(DrawCost, AFillPaysForEveryPixelItTestsAndEverySpan)
{
    setcolor(White);
    rectangle(100, 100, 110, 104);  // an inside of 9 × 3
    setfillstyle(SolidFill, Red);
    const uint64_t fill = NanosOf([] { floodfill(105, 102, White); });
    const uint64_t spans = 3 * (FillSpanNanos + RowNanos + 2 * EdgeByteNanos);  // 101..109: bytes 12 and 13, both partial
    EXPECT_GT(fill, CallNanos + spans + 27 * TestedNanos) << "each of the 27 pixels tested at least once";
    EXPECT_LT(fill, CallNanos + spans + 5 * 27 * TestedNanos);
    EXPECT_GT(fill, NanosOf([] { bar(101, 101, 109, 103); }) * 3) << "a fill costs far more than a bar of its size";
}

TEST_F(DrawCost, ThePointerCostsOnlyWhenItsCounterCrossesZero)
{
    auto call = [](int16_t function) {
        return NanosOf([function] {
            int16_t ax = function, bx = 0, cx = 0, dx = 0;
            MouseInterrupt(ax, bx, cx, dx);
        });
    };
    const uint64_t drawn = call(1);  // -1 → 0: drawn
    EXPECT_GT(drawn, CallNanos);
    EXPECT_EQ(call(1), 0u) << "shown already";
    const uint64_t takenAway = call(2);  // 0 → -1
    EXPECT_GT(takenAway, CallNanos);
    EXPECT_LT(takenAway, drawn) << "taking it away only writes back what was saved";
    EXPECT_EQ(call(2), 0u);  // -1 → -2, nested
    EXPECT_EQ(call(1), 0u);  // -2 → -1
    EXPECT_EQ(call(1), drawn);
}

// Sees the screen at the host's turns, a frame apart as a window would.
class Watcher : public Host {
public:
    std::vector<int> filledRows;  // rows of red at each look
    void Advance(uint64_t now) override
    {
        if (now < next_) return;
        next_ = now + machine::FrameMicros;
        int rows = 0;
        for (int y = 0; y < ScreenHeight; ++y) rows += ScreenPixels()[y * ScreenWidth + 320] == Red;
        filledRows.push_back(rows);
    }
    void SpeakerChanged(uint64_t, int) override {}
    void Shutdown() override {}

private:
    uint64_t next_ = 0;
};

TEST_F(DrawCost, TheHostGetsItsTurnsWhileAFillIsUnderWay)
{
    Watcher watcher;
    SetHost(&watcher);
    setfillstyle(SolidFill, Red);
    const uint64_t start = machine::EmulatedMicros();
    floodfill(320, 240, White);  // the whole black screen
    SetHost(nullptr);
    EXPECT_GT(machine::EmulatedMicros() - start, 100'000u) << "a whole-screen fill takes a good part of a second";
    int partly = 0;
    for (int rows : watcher.filledRows) partly += rows > 0 && rows < ScreenHeight;
    EXPECT_GT(partly, 5) << "frames with the fill part of the way done";
}

}  // namespace
