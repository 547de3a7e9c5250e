/*
 * Checks what one locked piece does to the current record and the display: points, lines, level,
 * fall delay, panel figures, celebration and statistics bars. Most tests reset the record, call
 * AccountForPiece and read the record and the globals it sets. Sound is measured in emulated time
 * with the drawing left out.
 */
#include "emulated_time.h"
#include "fixture.h"

using namespace bloquerama;

namespace {
// Looked up afresh on each call, so it follows currentPlace.
Record& Game() { return records[currentPlace]; }
}  // namespace

TEST_F(BloqueramaTest, PointsForOnePiece)
{
    struct Case {
        int rows, rowPoints, drops;
        int32_t points;
    };
    // The figures fit 93 + 347 × rowPoints + 61 × drops: four rows with 255 drops give 93 + 3470 +
    // 15555 = 19118.
    const Case cases[] = {
        {0, 0, 0, 93}, {1, 1, 0, 440}, {2, 3, 0, 1134}, {3, 6, 0, 2175}, {4, 10, 0, 3563},
        {1, 1, 2, 562},  // two drop presses add 61 each
        {4, 10, 255, 19118},
    };
    for (const Case& c : cases) {
        Game() = Record{};
        Game().score = 1000;
        AccountForPiece(c.rows, c.rowPoints, uint8_t(c.drops));
        EXPECT_EQ(Game().score, 1000 + c.points) << c.rows << " rows, " << c.drops << " drops";
        EXPECT_EQ(Game().pieces, 1);
        EXPECT_EQ(Game().lines, c.rows);
    }
    // The score is 32 bits signed and wraps past its top.
    Game() = Record{};
    // INT32_MAX + 93 wraps to INT32_MIN + 92, as the first step past the top already lands on
    // INT32_MIN.
    Game().score = INT32_MAX;
    AccountForPiece(0, 0, 0);
    EXPECT_EQ(Game().score, INT32_MIN + 92);
}

TEST_F(BloqueramaTest, LevelAndFallDelayFollowTheLines)
{
    struct Case {
        int linesBefore, rows;
        int level;
        uint16_t delay;
    };
    // The level is the new line count divided by 10, rounded down, and the delay is 100 × (10 −
    // level)², staying at 0 from level 10 on. For 29 + 2 = 31 lines that is level 3 and 100 × 49 =
    // 4900.
    const Case cases[] = {
        {0, 0, 0, 10000}, {8, 1, 0, 10000}, {9, 1, 1, 8100}, {19, 1, 2, 6400}, {29, 2, 3, 4900},
        {40, 0, 4, 3600},  {55, 0, 5, 2500}, {60, 0, 6, 1600}, {70, 0, 7, 900},  {89, 0, 8, 400},
        {96, 3, 9, 100},   {99, 1, 10, 0},   {150, 4, 15, 0},
        {254, 4, 25, 0},  // lines stay at 255 instead of wrapping to 2
    };
    for (const Case& c : cases) {
        Game() = Record{};
        Game().lines = uint8_t(c.linesBefore);
        fallDelay = SlowestFallDelay;
        AccountForPiece(c.rows, 0, 0);
        EXPECT_EQ(level, c.level) << c.linesBefore << " + " << c.rows;
        EXPECT_EQ(fallDelay, c.delay) << c.linesBefore << " + " << c.rows;
    }
    EXPECT_EQ(Game().lines, 255);
    EXPECT_EQ(panelTexts[2], " 255");
}

TEST_F(BloqueramaTest, PanelTextsAreRightAlignedFigures)
{
    Game().score = 4321;
    Game().pieces = 12;
    Game().lines = 7;
    level = 0;
    ShowPanelFigures(Magenta);
    EXPECT_EQ(panelTexts[0], "   4321");
    EXPECT_EQ(panelTexts[1], "  12");
    EXPECT_EQ(panelTexts[2], "   7");
    EXPECT_EQ(panelTexts[3], " 0");
    // A figure wider than its seven-character field is shown whole, not cut.
    Game().score = 123456789;
    ShowPanelFigures(Magenta);
    EXPECT_EQ(panelTexts[0], "123456789");
}

TEST_F(BloqueramaTest, OnlyFourRowsAtOncePlayTheCelebration)
{
    for (int rows = 0; rows <= 4; ++rows) {
        Game() = Record{};
        const double before = MicrosBesidesDrawing();
        AccountForPiece(rows, 0, 0);
        // The celebration lasts 20 × 25 ms = 500 ms; with fewer rows no time may pass besides
        // drawing.
        EXPECT_NEAR(MicrosBesidesDrawing() - before, rows == 4 ? 20 * 25'000 : 0, 1) << rows << " rows";
    }
}

TEST_F(BloqueramaTest, StatisticsBarsGrowThreePixelsPerPiece)
{
    for (int i = 0; i < 5; ++i) AddStatisticsStep(4);
    // Each kind has its own line, 11 pixels below the one before; for kind 4 the bar covers rows
    // 409 to 412 and starts at column 450.
    const int top = 11 * 4 + 365;
    EXPECT_EQ(statistics[4], 5);
    EXPECT_EQ(getpixel(450, top), 4);
    EXPECT_EQ(getpixel(464, top + 3), 4);  // 449 + 3 × 5
    EXPECT_EQ(getpixel(465, top), 0);
    EXPECT_EQ(getpixel(450, top - 1), 0);
    EXPECT_EQ(getpixel(450, top + 4), 0);

    // The redraw after a shell-out gives the same bars.
    std::vector<uint8_t> grown = ScreenCopy();
    AddStatisticsStep(7);
    grown = ScreenCopy();
    cleardevice();
    DrawStatisticsBars();
    EXPECT_EQ(PixelsDiffering(ScreenCopy(), grown), 0);
}
