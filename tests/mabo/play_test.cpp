// The fall by counted polls, the move keys and the game-over test.
#include "game_fixture.h"
#include "key_codes.h"

using namespace mabo;

namespace {
// Plays from a fresh game until it has polled the given number of times.
void PlayForPolls(uint64_t polls)
{
    machine::SetPollLimit(polls);
    try {
        PlayGame();
        ADD_FAILURE() << "the game ended";
    } catch (const machine::ProgramEnded& end) {
        EXPECT_EQ(end.code, 124);
    }
    machine::SetPollLimit(0);
}
}  // namespace

TEST_F(MaboGame, EachSubStepLastsPollCountPlusOnePolls)
{
    struct Case {
        uint64_t polls;  // since the game started, a little past the start of a sub-step
        int16_t row, subStep;
    };
    // Poll count 9: ten polls per sub-step; the game start reads the clock once.
    const Case cases[] = {{3, 0, 0}, {13, 0, 1}, {33, 0, 3}, {43, 1, 0}, {123, 3, 0}, {793, 19, 3}};
    for (const Case& test : cases) {
        speedBase = 9;
        lastKey = 'J';
        PlayForPolls(test.polls);
        EXPECT_EQ(trioRow, test.row) << test.polls;
        EXPECT_EQ(subStep, test.subStep) << test.polls;
        EXPECT_EQ(trioColumn, SpawnColumn);
    }
}

TEST_F(MaboGame, LandingPauseLastsPollCountPollsThenTheNextTrioFalls)
{
    speedBase = 9;
    lastKey = 'J';
    // 80 sub-steps of 10 polls, a landing pause of 9, then the next trio's first sub-step.
    PlayForPolls(1 + 800 + 9 + 2);
    EXPECT_EQ(trioRow, 0);
    EXPECT_EQ(subStep, 0);
    EXPECT_EQ(columnHeight[SpawnColumn] % 3, 0);
}

TEST_F(MaboGame, SpaceEndsOnlyTheRowInProgress)
{
    speedBase = 9;
    lastKey = 'J';
    machine::PressKey(' ');
    // Row 0 passes in four polls, row 1 at the normal pace.
    PlayForPolls(1 + 4 + 25);
    EXPECT_EQ(trioRow, 1);
    EXPECT_EQ(subStep, 2);
}

TEST_F(MaboGame, EscDuringTheFallSavesTheTableAndQuitsAtOnce)
{
    InScratchDir("mabo_esc_in_play", [] {
        speedBase = 9;
        lastKey = 'J';
        machine::PressKey(keys::Esc);
        EXPECT_EQ(PlayGame(), GameOutcome::Quit);
        EXPECT_EQ(ReadBytes(highScoreFileName).size(), std::size_t(TableBytes));
        EXPECT_EQ(trioRow, 0);
        EXPECT_EQ(getpixel(ColumnX(SpawnColumn) + 8, 9), ballColourOfValue(currentTrio[0]));
    });
}

TEST_F(MaboGame, MoveAndCycleKeys)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, uint8_t>> keys;  // character, scan code
        bool movesOn;
        int16_t column;
        Trio trio;
    };
    // Trio 2, 3, 4 in column 6 with its bottom ball in row 10; column 7 is filled up to row 11
    // (just below it), column 5 up to row 10 (beside it).
    const Case cases[] = {
        {"L moves right past a column filled below the trio", {{'L', 0}}, true, 7, {2, 3, 4}},
        {"l acts like L", {{'l', 0}}, true, 7, {2, 3, 4}},
        {"J is blocked beside the bottom ball", {{'J', 0}}, true, 6, {2, 3, 4}},
        {"no moves during the landing pause", {{'L', 0}}, false, 6, {2, 3, 4}},
        {"K cycles top to bottom", {{'K', 0}}, true, 6, {4, 2, 3}},
        {"k cycles during the landing pause", {{'k', 0}}, false, 6, {4, 2, 3}},
        {"the Left arrow cycles", {{0, 'K'}}, true, 6, {4, 2, 3}},
        {"the Right arrow does nothing", {{0, 'M'}}, true, 6, {2, 3, 4}},
        {"three cycles give the trio back", {{'K', 0}, {'K', 0}, {'K', 0}}, true, 6, {2, 3, 4}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> rows(12, "..........");
        for (int r = 11; r <= 21; ++r) rows[std::size_t(r - 10)][5] = '5';
        for (int r = 10; r <= 21; ++r) rows[std::size_t(r - 10)][3] = '5';
        LoadBoard(rows);
        trioColumn = lastDrawnColumn = SpawnColumn;
        trioRow = 8;
        subStep = 2;
        movesEnabled = test.movesOn;
        currentTrio = {2, 3, 4};
        DrawTrio();
        for (auto [ch, scan] : test.keys) machine::PressKey(ch, scan);
        for (int i = 0; i < 4; ++i) PollKeyboard();
        EXPECT_EQ(trioColumn, test.column) << test.name;
        EXPECT_EQ(currentTrio, test.trio) << test.name;
        const int y = 16 * 8 + 4 * 2 + 1 + 8;
        EXPECT_EQ(getpixel(ColumnX(test.column) + 8, y), ballColourOfValue(test.trio[0])) << test.name;
        if (test.column != SpawnColumn) {
            EXPECT_EQ(getpixel(ColumnX(SpawnColumn) + 8, y), Black) << test.name;
        }
    }
}

TEST_F(MaboGame, GameIsOverWhenTheSpawnColumnReachesItsTopThreeRows)
{
    struct Case {
        int column, topRow;
        bool over;
    };
    const Case cases[] = {{6, 0, true}, {6, 1, true}, {6, 2, true}, {6, 3, false}, {5, 0, false}, {7, 0, false}};
    for (const Case& test : cases) {
        std::vector<std::string> rows(std::size_t(22 - test.topRow), "..........");
        for (std::string& row : rows) row[std::size_t(test.column - 2)] = '8';
        LoadBoard(rows);
        gameOver = false;
        nextTrio = {2, 3, 4};
        CheckGameOver();
        EXPECT_EQ(gameOver, test.over) << test.column << " " << test.topRow;
    }
    // Over at row 1: the next trio's bottom above the obstruction and its middle above that.
    LoadBoard(std::vector<std::string>(21, "....8....."));
    CheckGameOver();
    EXPECT_EQ(getpixel(312, 16 + 8), ballColourOfValue(4));
    EXPECT_EQ(getpixel(312, 8), ballColourOfValue(3));
}
