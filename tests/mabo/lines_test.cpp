// Line search, removal passes, chain reactions and the colour bomb.
#include <set>
#include <utility>

#include "game_fixture.h"

using namespace mabo;

namespace {
using Cells = std::set<std::pair<int, int>>;

// Only the play columns are scanned, so wall cells can't turn up in the result. The set makes
// comparison independent of the order in which cells were marked.
Cells MarkedCells()
{
    Cells marked;
    for (int r = 0; r <= BottomPlayRow; ++r)
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c)
            if (Cell(c, r) >= MarkOffset) marked.insert({c, r});
    return marked;
}

// Every cell on the screen shows what the board holds, and the heights count the cells.
void ExpectScreenAndHeightsMatchBoard()
{
    // The pixels are compared with the board rather than with expected pictures, so the check
    // holds after any sequence of removals, provided the test has finished drawing.
    const uint8_t* pixels = ScreenPixels();
    for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c) {
        int cells = 0;
        for (int r = 0; r <= BottomPlayRow; ++r) {
            const uint8_t v = Cell(c, r);
            if (v != Empty) ++cells;
            // One pixel stands for the whole cell: 8 pixels into the column, and for row 0 at y =
            // 20, for row 21 at y = 356. An empty cell is checked too, which catches balls left on
            // the screen after a removal.
            const int x = ColumnX(c) + 8, y = 16 * r + 20;
            EXPECT_EQ(int(pixels[y * ScreenWidth + x]), ballColourOfValue(v)) << "column " << c << " row " << r;
        }
        // The height is the number of filled cells, not the position of the topmost one.
        EXPECT_EQ(columnHeight[c], cells) << "column " << c;
    }
}
}  // namespace

TEST_F(MaboGame, LinesAreFoundInEveryRowButHorizontalOnesOnlyFromRowTwo)
{
    struct Shape {
        const char* name;
        // Row offsets grow downwards, so the rising diagonal starts with offset 2 on the left and
        // ends with 0 on the right.
        std::pair<int, int> cells[3];  // column, row offsets
        bool horizontal;
    };
    const Shape shapes[] = {
        {"horizontal", {{0, 0}, {1, 0}, {2, 0}}, true},
        {"vertical", {{0, 0}, {0, 1}, {0, 2}}, false},
        {"rising diagonal", {{0, 2}, {1, 1}, {2, 0}}, false},
        {"falling diagonal", {{0, 0}, {1, 1}, {2, 2}}, false},
    };
    for (const Shape& shape : shapes) {
        for (int top = 0; top <= BottomPlayRow; ++top) {
            int bottom = top;
            // The lowest row the shape reaches decides whether it fits. With row 21 at the bottom,
            // a vertical line is tried from top rows 0 to 19, a horizontal one from all 22.
            for (auto [dc, dr] : shape.cells) bottom = std::max(bottom, top + dr);
            if (bottom > BottomPlayRow) continue;
            // The board is loaded anew for each position because MarkLines leaves its marks in the
            // cells, and the previous shape would still be there.
            LoadBoard(LineFreeBoard());
            Cells line;
            for (auto [dc, dr] : shape.cells) {
                SetCell(9 + dc, top + dr, 6);
                line.insert({9 + dc, top + dr});
            }
            // The restriction concerns horizontal lines alone: a vertical or diagonal line that
            // starts in row 0 must be marked with all three cells, including those in rows 0 and
            // 1.
            const Cells expected = shape.horizontal && top < 2 ? Cells{} : line;
            EXPECT_EQ(MarkLines(), !expected.empty()) << shape.name << " at row " << top;
            EXPECT_EQ(MarkedCells(), expected) << shape.name << " at row " << top;
        }
    }
}

TEST_F(MaboGame, LinesAtTheRightWallAreFoundAndTheWallIsNeverMarked)
{
    // Each row has only two equal balls beside the wall, so nothing but the two vertical runs in
    // the last two play columns can match: 2 x 3 = 6 marked cells.
    LoadBoard({"........66", "........66", "........66"});
    EXPECT_TRUE(MarkLines());
    EXPECT_EQ(MarkedCells().size(), 6u);
    for (int r = TopRow; r <= FloorRow; ++r) {
        EXPECT_EQ(Cell(RightWallColumn, r), Wall);
        EXPECT_EQ(Cell(LastColumn, r), Empty);
    }
}

TEST_F(MaboGame, ResolveLinesRemovesEveryLineAndScoresEachRun)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int16_t level;
        std::vector<std::string> after;  // rows ending with row 21
        // Points are 5 x (level + 1) for each unbroken vertical stretch of removed cells, whatever
        // its length. A horizontal three touches three columns and earns 15, five in a column earn
        // 5. In the chain reaction the 7s earn 5, then the 6 drops into the bottom row and
        // completes a line worth 15, together 20, or 60 at level 2.
        int16_t gain;
    };
    const Case cases[] = {
        {"nothing to remove", {"2323......"}, 0, {"2323......"}, 0},
        {"vertical three", {"3.........", "3.........", "3........."}, 0, {".........."}, 5},
        {"horizontal three", {"444......."}, 0, {".........."}, 15},
        {"horizontal three at level 1", {"444......."}, 1, {".........."}, 30},
        {"four in a row", {"...6666..."}, 0, {".........."}, 20},
        {"five in a column", {"7.........", "7.........", "7.........", "7.........", "7........."}, 0,
         {".........."}, 5},
        {"crossing lines", {".6........", ".6........", "666......."}, 0, {".........."}, 15},
        {"balls above fall into the gap", {"5.........", "4.........", "2.........", "2.........", "2........."}, 0,
         {"5.........", "4........."}, 5},
        {"rising diagonal", {"..6.......", ".63.......", "633......."}, 0, {"..3.......", ".33......."}, 15},
        {"chain reaction", {"..6.......", "..7.......", "..7.......", "667......."}, 0, {".........."}, 20},
        {"chain reaction at level 2", {"..6.......", "..7.......", "..7.......", "667......."}, 2, {".........."},
         60},
        {"upper run of a column goes in a later pass",
         {"6.........", "6.........", "6.........", "3.........", "7.........", "7.........", "7........."}, 0,
         {"3........."}, 10},
    };
    for (const Case& test : cases) {
        LoadBoard(test.before);
        level = test.level;
        // Cleared for each case so that the expected figure is that case's own total over all its
        // passes.
        gain = 0;
        ResolveLines();
        // The expected rows are anchored at the bottom: two rows are compared from row 20 on, one
        // row from row 21.
        const int first = BottomPlayRow + 1 - int(test.after.size());
        EXPECT_EQ(BoardRows(first), test.after) << test.name;
        EXPECT_EQ(BoardRows(0).front(), "..........") << test.name;
        EXPECT_EQ(gain, test.gain) << test.name;
        EXPECT_EQ(machine::SpeakerHz(), 0) << test.name;
        ExpectScreenAndHeightsMatchBoard();
    }
}

TEST_F(MaboGame, HorizontalLinesInTheTopTwoRowsStay)
{
    for (int row : {0, 1}) {
        std::vector<std::string> rows = LineFreeBoard();
        // Replacing three characters keeps the row ten cells wide, and the comparison below then
        // demands that the whole board is left as loaded.
        rows[std::size_t(row)].replace(0, 3, "666");
        LoadBoard(rows);
        ResolveLines();
        EXPECT_EQ(BoardRows(0), rows) << "row " << row;
        EXPECT_EQ(gain, 0);
    }
}

TEST_F(MaboGame, ARunReachingRowZeroIsRemovedWholeInOnePass)
{
    std::vector<std::string> rows = LineFreeBoard();
    // String index 4 is board column 6. The three cells fill rows 0 to 2, so nothing lies above
    // them that could drop into the gap.
    for (int r = 0; r < 3; ++r) rows[std::size_t(r)][4] = '7';
    LoadBoard(rows);
    ResolveLines();
    for (int r = 0; r < 3; ++r) rows[std::size_t(r)][4] = '.';
    EXPECT_EQ(BoardRows(0), rows);
    EXPECT_EQ(gain, 5);
    ExpectScreenAndHeightsMatchBoard();
}

TEST_F(MaboGame, ColourBombOnTheFloorRemovesOnlyItself)
{
    LoadBoard({"3...B....3", "3...B...44", "5...B...22"});
    // The trio position names the top ball of the bomb: rows 19 to 21 are the bomb itself and the
    // floor lies directly below, so there is no ball whose colour could be taken. The three bomb
    // cells form one run, hence 5 points.
    trioColumn = 6;
    trioRow = 19;
    DetonateColourBomb();
    ResolveLines();
    EXPECT_EQ(BoardRows(19), (std::vector<std::string>{"3........3", "3.......44", "5.......22"}));
    EXPECT_EQ(gain, 5);
    ExpectScreenAndHeightsMatchBoard();
}

TEST_F(MaboGame, ColourBombOnABallRemovesThatColourEverywhere)
{
    LoadBoard({"....B..5..", "....B..3..", "5...B..4..", "3...3..2.."});
    trioColumn = 6;
    // The bomb fills rows 18 to 20 and rests on the 3 in row 21. That 3 joins the bomb cells in
    // one run of four; the other two 3s lie in columns of their own, and the balls above them drop
    // by one row.
    trioRow = 18;
    DetonateColourBomb();
    ResolveLines();
    EXPECT_EQ(BoardRows(19), (std::vector<std::string>{".......5..", ".......4..", "5......2.."}));
    EXPECT_EQ(gain, 15);  // three columns, one run each
    ExpectScreenAndHeightsMatchBoard();
}

TEST_F(MaboGame, ColourBombComesOnceWhenOneColumnIsHighAndNoneIsLow)
{
    struct Case {
        const char* name;
        int highest, lowest;
        bool available;
        bool bomb;
    };
    const Case cases[] = {
        {"high and none low", 13, 5, true, true},
        {"not high enough", 12, 5, true, false},
        {"one column too low", 13, 4, true, false},
        {"already given", 20, 10, false, false},
    };
    for (const Case& test : cases) {
        ClearBoard();
        // The heights are written directly while the board stays empty, which shows that the
        // choice depends on columnHeight and not on the cells.
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c) columnHeight[c] = uint8_t(test.lowest);
        columnHeight[8] = uint8_t(test.highest);
        colourBombAvailable = test.available;
        ChooseNextTrio();
        const bool bomb = nextTrio == Trio{ColourBomb, ColourBomb, ColourBomb};
        EXPECT_EQ(bomb, test.bomb) << test.name;
        // The flag is used up only when the bomb is handed out; a refusal because of the heights
        // leaves it set for a later trio.
        EXPECT_EQ(colourBombAvailable, test.available && !test.bomb) << test.name;
        if (!bomb) {
            for (uint8_t ball : nextTrio) EXPECT_TRUE(ball >= 2 && ball <= 5) << test.name;
        }
        // The preview shows the trio: the bomb's rings have a white outer ring.
        EXPECT_EQ(getpixel(505 + 8, 101 + 2) == White, bomb) << test.name;
    }
}

TEST_F(MaboGame, NewTriosUseTheColourCount)
{
    for (uint8_t count = 4; count <= 7; ++count) {
        colourCount = count;
        std::set<uint8_t> seen;
        // 200 trios are 600 balls, ample for each of up to seven colours to turn up.
        for (int i = 0; i < 200; ++i) {
            RandomTrio();
            seen.insert(nextTrio.begin(), nextTrio.end());
        }
        EXPECT_EQ(seen.size(), count);
        EXPECT_EQ(*seen.begin(), 2);
        // The smallest value 2, the largest count + 1 and exactly count different values together
        // prove that there is no gap: with count 4 the values are 2, 3, 4 and 5.
        EXPECT_EQ(*seen.rbegin(), count + 1);
    }
}
