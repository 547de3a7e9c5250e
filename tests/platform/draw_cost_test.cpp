// What drawing charges: the model's terms as the operations add them up, the
// pointer only when its counter crosses zero, and the time given to the host
// while a long drawing is under way. The figures are worked out by hand from
// the table of docs/DRAWING_COST.md (4 µs a call, 0.5 µs a row, 0.1 µs a whole
// byte, 0.5 µs an edge byte, 0.6 µs a plotted pixel, 0.5 µs a tested pixel,
// 1.5 µs a span, 0.3 µs a plane-row), so that a changed figure fails here.
#include <gtest/gtest.h>

#include <vector>

#include "console.h"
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

TEST_F(DrawCost, SolidRunsPayPerRowPerWholeByteAndMoreForEdgeBytes)
{
    struct Case {
        int x1, y1, x2, y2;
        uint64_t nanos;
    };
    const Case cases[] = {
        {0, 0, 639, 0, 12'500},    // a whole row: 4 + 0.5 + 80 × 0.1 µs
        {8, 5, 15, 5, 4'600},      // one byte, whole: 4 + 0.5 + 0.1
        {9, 5, 14, 5, 5'000},      // inside one byte: 4 + 0.5 + 0.5
        {3, 5, 20, 5, 5'600},      // both ends partial: 4 + 0.5 + 0.1 + 2 × 0.5
        {8, 0, 23, 9, 11'000},     // ten rows of two whole bytes: 4 + 10 × (0.5 + 0.2)
        {-50, -50, -1, -1, 4'000}, // off the screen: the call alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(NanosOf([&] { bar(c.x1, c.y1, c.x2, c.y2); }), c.nanos) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(NanosOf([] { cleardevice(); }), 4'084'000u);  // 4 + 480 × (0.5 + 80 × 0.1) µs
    EXPECT_EQ(NanosOf([] { line(10, 10, 19, 10); }), 10'000u);  // 4 + 10 × 0.6 µs
}

// Each of a block's rows pays for the row, and in each of the four planes for
// selecting the plane and for its bytes.
TEST_F(DrawCost, ABlockPaysPerRowAndPlane)
{
    std::vector<uint8_t> block(imagesize(0, 0, 15, 15));
    getimage(0, 0, 15, 15, block.data());
    // 4 + 16 × (0.5 + 4 × (0.3 + 2 × 0.1)) µs
    EXPECT_EQ(NanosOf([&] { putimage(64, 100, block.data(), 0); }), 44'000u) << "at a byte boundary";
}

TEST_F(DrawCost, AFillPaysForEveryPixelItTestsAndEverySpan)
{
    setcolor(White);
    rectangle(100, 100, 110, 104);  // an inside of 9 × 3
    setfillstyle(SolidFill, Red);
    const uint64_t fill = NanosOf([] { floodfill(105, 102, White); });
    // The call (4 µs) and three spans of 101..109, bytes 12 and 13 both partial,
    // each 1.5 + 0.5 + 2 × 0.5 µs: 13 µs; then 0.5 µs for each of 27 pixels
    // tested once (13.5 µs) to five times (67.5 µs).
    EXPECT_GT(fill, 26'500u) << "each of the 27 pixels tested at least once";
    EXPECT_LT(fill, 80'500u);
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
    // 64 plane-rows of 3 bytes: saved (0.3 + 3 × 0.1 µs each), masked in (0.3 + 3 × 0.2 µs each).
    const uint64_t drawn = call(1);  // -1 → 0: drawn
    EXPECT_EQ(drawn, 100'000u) << "4 + 38.4 + 57.6 µs";
    EXPECT_EQ(call(1), 0u) << "shown already";
    const uint64_t takenAway = call(2);  // 0 → -1: what was saved written back
    EXPECT_EQ(takenAway, 42'400u) << "4 + 38.4 µs";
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
