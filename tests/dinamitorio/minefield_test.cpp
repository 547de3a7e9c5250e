#include <set>
#include <utility>

#include "board_fixture.h"
#include "drawing_kit.h"
#include "game_mouse.h"
#include "dinamitorio_cells.h"
#include "pixels.h"

using namespace dinamitorio;

namespace {

// The colour of the pixel inside cell (c, r) at offset (dx, dy).
int CellPixel(int c, int r, int dx, int dy) { return getpixel(20 * c + dx, 20 * r + dy); }

}  // namespace

TEST_F(BoardTest, LayBoardPlacesTheMineCountInsideTheBoardOnly)
{
    struct Case { int16_t w, h, mines; };
    for (Case k : {Case{23, 22, 100}, Case{23, 22, 505}, Case{1, 1, 0}, Case{7, 3, 20}, Case{1, 22, 21}}) {
        RandSeed = 4711;
        UseBoard(k.w, k.h, k.mines);
        EXPECT_EQ(MinesOnGrid(), k.mines) << k.w << "x" << k.h;
        for (int c = 0; c < GridSize; ++c)
            for (int r = 0; r < GridSize; ++r)
                if (c < 1 || c > k.w || r < 1 || r > k.h) {
                    ASSERT_EQ(mineGrid[c][r], 0) << c << "," << r;
                }
        EXPECT_TRUE(firstMove);
        EXPECT_EQ(minesLeft, k.mines);
        EXPECT_EQ(openedCount, 0);
    }
}

TEST_F(BoardTest, LayBoardDrawsColumnThenRowFromTheGenerator)
{
    // The first mines of seed 1 on 23 × 22, from the generator's own formula.
    uint32_t seed = 1;
    auto draw = [&seed](uint16_t n) { seed = seed * 134775813u + 1u; return int((seed >> 16) % n); };
    std::set<std::pair<int, int>> expected;
    while (expected.size() < 10) {
        int c = draw(23) + 1;
        int r = draw(22) + 1;
        expected.insert({c, r});
    }
    RandSeed = 1;
    UseBoard(23, 22, 10);
    std::set<std::pair<int, int>> laid;
    for (int c = 1; c <= 23; ++c)
        for (int r = 1; r <= 22; ++r)
            if (mineGrid[c][r]) laid.insert({c, r});
    EXPECT_EQ(laid, expected);
}

TEST_F(BoardTest, FirstStepOnAMineMovesItAndOpensTheCell)
{
    UseBoard(3, 3, 0);
    // Every cell but (3, 3) holds a mine: the moved mine can only go there.
    PlaceMines({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}});
    StepOnCell(2, 2);
    EXPECT_EQ(MinesOnGrid(), 8);
    EXPECT_EQ(mineGrid[2][2], 0);
    EXPECT_EQ(mineGrid[3][3], 1);
    EXPECT_EQ(openGrid[2][2], 1);
    EXPECT_FALSE(firstMove);
    EXPECT_TRUE(gameRunning);
    EXPECT_TRUE(CellLooksOpen(LiveScreen{}, 2, 2));
}

TEST_F(BoardTest, MoveMineAwayNeverPicksTheSteppedCell)
{
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        RandSeed = seed;
        UseBoard(2, 1, 1);
        int c = mineGrid[1][1] ? 1 : 2;
        MoveMineAway(int16_t(c), 1);
        EXPECT_EQ(mineGrid[c][1], 0);
        EXPECT_EQ(mineGrid[3 - c][1], 1);
        EXPECT_EQ(MinesOnGrid(), 1);
        EXPECT_FALSE(firstMove);
    }
}

TEST_F(BoardTest, OpeningSpreadsThroughEmptyCellsAndStopsAtFlags)
{
    UseBoard(6, 4, 0);
    PlaceMines({{6, 4}});
    ToggleFlag(3, 2);  // a safe cell the spreading must not open
    const int pointerBefore = machine::PointerCounter();
    StepOnCell(1, 1);
    EXPECT_EQ(machine::PointerCounter(), pointerBefore);
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 4; ++r) {
            bool shouldOpen = !(c == 6 && r == 4) && !(c == 3 && r == 2);
            EXPECT_EQ(openGrid[c][r], shouldOpen ? 1 : 0) << c << "," << r;
        }
    EXPECT_EQ(openedCount, 22);
    EXPECT_EQ(flagGrid[3][2], 1);
    EXPECT_EQ(CellPixel(3, 2, 10, 7), Red);  // the flag is still drawn
    EXPECT_TRUE(CellLooksCovered(LiveScreen{}, 6, 4));
    EXPECT_FALSE(firstMove);  // the spreading reached numbered cells

    // Taking the flag away and stepping there opens it (its count is 0, all neighbours open).
    ToggleFlag(3, 2);
    StepOnCell(3, 2);
    EXPECT_EQ(openGrid[3][2], 1);
    EXPECT_EQ(openedCount, 23);
    EXPECT_TRUE(IsWon());
}

TEST_F(BoardTest, RemovingAFlagLetsTheRegionSpreadFromThere)
{
    UseBoard(5, 1, 0);
    PlaceMines({{5, 1}});
    ToggleFlag(2, 1);
    StepOnCell(1, 1);
    EXPECT_EQ(openedCount, 1);
    ToggleFlag(2, 1);
    StepOnCell(2, 1);
    EXPECT_EQ(openedCount, 4);  // 2, 3 spread to 4, which shows its "1"
    EXPECT_EQ(openGrid[4][1], 1);
}

TEST_F(BoardTest, NeighbourCountsAndTheirColours)
{
    // Mines placed one by one around (2, 2): the count and its number's colour.
    const std::pair<int, int> ring[8] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
    const int colours[9] = {-1, DarkGray, LightBlue, Yellow, Magenta, Brown, Red, Yellow, DarkGray};
    UseBoard(3, 3, 0);
    for (int n = 1; n <= 8; ++n) {
        mineGrid[ring[n - 1].first][ring[n - 1].second] = 1;
        int16_t count, colour;
        CountNeighbours(2, 2, count, colour);
        EXPECT_EQ(count, n);
        EXPECT_EQ(colour, colours[n]) << "count " << n;
    }
    mineGrid[2][2] = 1;  // the cell itself does not count
    int16_t count, colour;
    CountNeighbours(2, 2, count, colour);
    EXPECT_EQ(count, 8);
}

TEST_F(BoardTest, NumberedCellShowsItsDigitInItsColour)
{
    UseBoard(3, 1, 0);
    PlaceMines({{1, 1}, {3, 1}});
    firstMove = false;
    StepOnCell(2, 1);
    bool sawBlue = false;
    for (int dx = 3; dx < 19; ++dx)
        for (int dy = 3; dy < 19; ++dy) sawBlue |= CellPixel(2, 1, dx, dy) == LightBlue;
    EXPECT_TRUE(sawBlue);
    EXPECT_EQ(openedCount, 1);
}

TEST_F(BoardTest, FlagsCountDownBelowZeroAndUpAgain)
{
    UseBoard(4, 4, 0);
    PlaceMines({{4, 4}});
    ToggleFlag(1, 1);
    ToggleFlag(2, 1);
    ToggleFlag(3, 1);
    EXPECT_EQ(minesLeft, -2);
    EXPECT_GT(CountOnScreen(568, 160, 609, 167, Red), 0);
    ToggleFlag(2, 1);
    EXPECT_EQ(minesLeft, -1);
    EXPECT_EQ(flagGrid[2][1], 0);
    EXPECT_TRUE(CellLooksCovered(LiveScreen{}, 2, 1));
    EXPECT_NE(CellPixel(2, 1, 10, 7), Red);

    // An open cell takes no flag; a flagged cell is not stepped on, mine or not.
    StepOnCell(4, 1);
    ToggleFlag(4, 1);
    EXPECT_EQ(flagGrid[4][1], 0);
    ToggleFlag(4, 4);
    StepOnCell(4, 4);
    StepOnCell(1, 1);
    EXPECT_TRUE(gameRunning);
    EXPECT_EQ(openGrid[1][1], 0);
    EXPECT_EQ(minesLeft, -2);
}

TEST_F(BoardTest, WonExactlyWhenEverySafeCellIsOpen)
{
    UseBoard(4, 3, 0);
    EXPECT_FALSE(IsWon());
    StepOnCell(2, 2);  // no mines: one step opens the whole board
    EXPECT_EQ(openedCount, 12);
    EXPECT_TRUE(IsWon());
    gameRunning = false;
    EXPECT_FALSE(IsWon());

    // Flags play no part: a flag on the mine neither helps nor hinders,
    // flags on every safe cell do not win.
    UseBoard(4, 1, 0);
    PlaceMines({{4, 1}});
    ToggleFlag(4, 1);
    StepOnCell(1, 1);
    EXPECT_EQ(openedCount, 3);
    EXPECT_TRUE(IsWon());
    UseBoard(3, 1, 0);
    PlaceMines({{3, 1}});
    ToggleFlag(1, 1);
    ToggleFlag(2, 1);
    EXPECT_FALSE(IsWon());
}

TEST_F(BoardTest, LossRevealsMinesWrongFlagsAndTheExplodedCell)
{
    UseBoard(4, 2, 0);
    PlaceMines({{1, 1}, {2, 1}, {4, 2}});
    firstMove = false;
    ToggleFlag(2, 1);  // right
    ToggleFlag(3, 2);  // wrong
    StepOnCell(1, 1);
    EXPECT_FALSE(gameRunning);
    EXPECT_EQ(CellPixel(1, 1, 2, 2), Red);         // exploded
    EXPECT_EQ(CellPixel(1, 1, 10, 11), Black);     // its mine
    EXPECT_EQ(CellPixel(2, 1, 10, 7), Red);        // the right flag stays
    EXPECT_EQ(CellPixel(2, 1, 1, 1), White);
    EXPECT_TRUE(CellLooksOpen(LiveScreen{}, 4, 2));  // an unflagged mine on an open cell
    EXPECT_EQ(CellPixel(4, 2, 10, 11), Black);
    EXPECT_EQ(CellPixel(3, 2, 3, 3), Red);         // the cross over the wrong flag
    EXPECT_EQ(CellPixel(3, 2, 10, 13), Black);     // the mine under it
    EXPECT_TRUE(CellLooksCovered(LiveScreen{}, 3, 1));  // a covered safe cell stays covered
    EXPECT_EQ(openGrid[3][1], 0);
}

TEST_F(BoardTest, StepsOutsideTheBoardDoNothing)
{
    UseBoard(3, 3, 0);
    PlaceMines({{1, 1}});
    firstMove = false;
    for (auto [c, r] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 4}, {31, 23}, {-1, -1}}) {
        StepOnCell(int16_t(c), int16_t(r));
        ToggleFlag(int16_t(c), int16_t(r));
    }
    EXPECT_TRUE(gameRunning);
    EXPECT_EQ(openedCount, 0);
    EXPECT_EQ(minesLeft, 1);
}

TEST(ClockText, MinutesPlainSecondsTwoDigits)
{
    struct Case { uint16_t m, s; const char* text; };
    for (Case k : {Case{0, 1, "0:01"}, Case{0, 5, "0:05"}, Case{1, 0, "1:00"}, Case{12, 40, "12:40"},
                   Case{0, 59, "0:59"}, Case{100, 9, "100:09"}})
        EXPECT_EQ(ClockText(k.m, k.s), k.text);
}

TEST_F(BoardTest, ClockCountsOneSecondPerTickThatSeesTheSecondChange)
{
    uint16_t h, m, sec, hundredths;
    GetTime(h, m, sec, hundredths);
    Delay((100 - hundredths) * 10 + 50);  // just past a change of second
    ResetClock();
    ClockTick();
    EXPECT_EQ(clockSeconds, 0);  // the same second: nothing happens
    Delay(1000);
    ClockTick();
    ClockTick();
    EXPECT_EQ(clockSeconds, 1);
    EXPECT_GT(CountOnScreen(515, 205, 609, 221, Black), 0);
    Delay(5000);  // five seconds without a tick count as one
    ClockTick();
    EXPECT_EQ(clockSeconds, 2);
    for (int i = 0; i < 58; ++i) {
        Delay(1000);
        ClockTick();
    }
    EXPECT_EQ(clockMinutes, 1);
    EXPECT_EQ(clockSeconds, 0);
    ResetClock();
    EXPECT_EQ(clockMinutes, 0);
    EXPECT_EQ(clockSeconds, 0);
}

// The clock follows the time of day, also while new boards of the largest size
// take their time to draw.
TEST_F(BoardTest, ClockKeepsTimeWhileBoardsAreDealt)
{
    UseBoard(23, 22, 100);
    ResetClock();
    const uint64_t start = machine::EmulatedMicros();
    int boards = 0;
    while (machine::EmulatedMicros() - start < 30'000'000) {
        ReadMouseState();
        ClockTick();
        if (machine::EmulatedMicros() - start > 5'000'000u * uint64_t(boards + 1)) {
            NewGame();
            ++boards;
        }
    }
    EXPECT_GE(boards, 5);
    const int seconds = 60 * clockMinutes + clockSeconds;
    EXPECT_GE(seconds, 29);
    EXPECT_LE(seconds, 30);
}
