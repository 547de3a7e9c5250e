#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "emulated_time.h"
#include "fixture.h"

using namespace bloquerama;

namespace {

constexpr uint16_t allShapes[19] = {0x019, 0x062, 0x098, 0x046, 0x01C, 0x043, 0x038, 0x0C2, 0x068, 0x0C8,
                                    0x054, 0x070, 0x049, 0x058, 0x052, 0x01A, 0x04A, 0x118, 0x242};

void FillRow(int row, uint8_t value, int gapColumn = 0)
{
    for (int c = 1; c <= 10; ++c) well[c][row] = c == gapColumn ? EmptyCell : value;
}

}  // namespace

// Each kind as it spawns and after every turn, drawn in the well around its
// centre cell: columns −1 to +2, rows +2 (top) to −1 (bottom).
TEST_F(BloqueramaTest, EachKindTurnsThroughItsOwnCycle)
{
    using Picture = std::vector<std::string>;
    const std::vector<Picture> turns[8] = {
        {},
        {{"....", "....", "###.", "..#."}, {"....", ".##.", ".#..", ".#.."},
         {"....", "#...", "###.", "...."}, {"....", ".#..", ".#..", "##.."}},
        {{"....", "....", "###.", "#..."}, {"....", ".#..", ".#..", ".##."},
         {"....", "..#.", "###.", "...."}, {"....", "##..", ".#..", ".#.."}},
        {{"....", ".##.", ".##.", "...."}},
        {{"....", "##..", ".##.", "...."}, {"....", ".#..", "##..", "#..."}},
        {{"....", ".##.", "##..", "...."}, {"....", ".#..", ".##.", "..#."}},
        {{"....", ".#..", "###.", "...."}, {"....", ".#..", "##..", ".#.."},
         {"....", "....", "###.", ".#.."}, {"....", ".#..", ".##.", ".#.."}},
        {{"....", "....", "####", "...."}, {".#..", ".#..", ".#..", ".#.."}},
    };
    auto drawn = [](uint16_t shape) {
        cleardevice();
        DrawPiece(CellX(5), CellY(12), shape, 1, false);
        Picture picture;
        for (int dr = 2; dr >= -1; --dr) {
            std::string row;
            for (int dc = -1; dc <= 2; ++dc) row += getpixel(CellX(5 + dc), CellY(12 + dr)) != Black ? '#' : '.';
            picture.push_back(row);
        }
        return picture;
    };
    std::set<uint16_t> seen;
    for (int kind = 1; kind <= 7; ++kind) {
        uint16_t shape = SpawnShape(kind);
        for (std::size_t i = 0; i < turns[kind].size(); ++i) {
            EXPECT_EQ(drawn(shape), turns[kind][i]) << "kind " << kind << " after " << i << " turns";
            EXPECT_TRUE(seen.insert(shape).second) << "shape " << shape << " in two cycles";
            shape = TurnedShape(shape);
        }
        EXPECT_EQ(shape, SpawnShape(kind)) << "kind " << kind;
    }
    EXPECT_EQ(seen.size(), 19u);
    EXPECT_EQ(TurnedShape(0x068), 0x068);  // the square stays
}

TEST_F(BloqueramaTest, PieceFitsOnlyInsideTheWellOnEmptyCells)
{
    // The flat straight four: left, centre, right, two-right.
    PlacePiece(2, 10, 0x118, 7);
    EXPECT_TRUE(PieceFits(0x118, 0));
    EXPECT_FALSE(PieceFits(0x118, -1));  // its left cell would be in the wall
    PlacePiece(8, 10, 0x118, 7);
    EXPECT_TRUE(PieceFits(0x118, 0));
    EXPECT_FALSE(PieceFits(0x118, +1));

    // Standing up next to the right wall, it cannot lie down again: no sideways push.
    PlacePiece(10, 10, 0x242, 7);
    EXPECT_TRUE(PieceFits(0x242, 0));
    EXPECT_FALSE(PieceFits(TurnedShape(0x242), 0));

    // The spawn row: it cannot stand up there (two-up is the ceiling), one row lower it can.
    PlacePiece(5, 24, 0x118, 7);
    EXPECT_TRUE(PieceFits(0x118, 0));
    EXPECT_FALSE(PieceFits(TurnedShape(0x118), 0));
    PlacePiece(5, 23, 0x118, 7);
    EXPECT_TRUE(PieceFits(TurnedShape(0x118), 0));

    // Standing on the floor row would put its lowest cell into the floor.
    PlacePiece(5, 1, 0x242, 7);
    EXPECT_FALSE(PieceFits(0x242, 0));
    PlacePiece(5, 2, 0x242, 7);
    EXPECT_TRUE(PieceFits(0x242, 0));

    // A settled block in the way.
    well[6][10] = 3;
    PlacePiece(5, 10, 0x019, 1);  // oXo / ..o
    EXPECT_FALSE(PieceFits(0x019, 0));
    EXPECT_TRUE(PieceFits(0x019, -1));
    EXPECT_FALSE(PieceFits(0x019, +1));  // the centre would sit on the block
}

TEST_F(BloqueramaTest, PieceLandsOnTheFloorAndOnSettledBlocks)
{
    PlacePiece(5, 2, 0x242, 7);  // vertical straight, lowest cell in row 1
    EXPECT_TRUE(PieceHasLanded());
    PlacePiece(5, 3, 0x242, 7);
    EXPECT_FALSE(PieceHasLanded());  // cells above cells of the same piece see nothing

    PlacePiece(5, 5, 0x019, 1);  // oXo / ..o: its lowest cells are row 5 (columns 4, 5) and row 4 (column 6)
    EXPECT_FALSE(PieceHasLanded());
    well[4][4] = 2;
    EXPECT_TRUE(PieceHasLanded());
    well[4][4] = 0;
    well[6][3] = 2;
    EXPECT_TRUE(PieceHasLanded());
}

TEST_F(BloqueramaTest, RowsOneAndThreeGoAndRowTwoBecomesRowOne)
{
    FillRow(1, 2, 5);
    well[1][2] = 4;  // row 2 is not full
    FillRow(3, 3, 5);
    PlacePiece(5, 2, 0x242, 7);  // fills column 5 in rows 1 to 4
    int n = -1, points = -1;
    LockAndClearRows(n, points);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(points, 3);
    for (int c = 1; c <= 10; ++c) {
        uint8_t expectedRow1 = c == 1 ? 4 : c == 5 ? 7 : 0;
        uint8_t expectedRow2 = c == 5 ? 7 : 0;
        EXPECT_EQ(well[c][1], expectedRow1) << "column " << c;
        EXPECT_EQ(well[c][2], expectedRow2) << "column " << c;
        EXPECT_EQ(CellColour(c, 1), expectedRow1);
        EXPECT_EQ(CellColour(c, 2), expectedRow2);
        for (int r = 3; r <= TopRow; ++r) EXPECT_EQ(well[c][r], 0);
    }
    EXPECT_EQ(machine::SpeakerHz(), 0);
}

TEST_F(BloqueramaTest, FourRowsAtOnceGiveTenRowPointsAndLeaveTheTopEmpty)
{
    for (int r = 1; r <= 4; ++r) FillRow(r, uint8_t(r), 10);
    // Blocks right up to the top row, so the collapse has to empty it.
    for (int r = 5; r <= TopRow; ++r) well[1][r] = 6;
    PlacePiece(10, 2, 0x242, 7);
    const double before = MicrosBesidesDrawing();
    int n = 0, points = 0;
    LockAndClearRows(n, points);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(points, 10);
    EXPECT_NEAR(MicrosBesidesDrawing() - before, 4 * 55'000, 1);  // four removal sounds of 25 + 30 ms
    for (int r = 1; r <= TopRow; ++r) EXPECT_EQ(well[1][r], r <= 21 ? 6 : 0) << "row " << r;
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(well[c][TopRow], 0);
        EXPECT_EQ(CellColour(c, TopRow), 0);
    }
    EXPECT_EQ(WellCell(0, 5), BorderCell);
    EXPECT_EQ(WellCell(11, 5), BorderCell);
    EXPECT_EQ(WellCell(5, 0), BorderCell);
}

// Every step redraws only the cells that change, and the result must be
// exactly the piece drawn afresh at its new place.
TEST_F(BloqueramaTest, IncrementalRedrawMatchesAFreshDrawingForEveryShape)
{
    auto freshDrawing = [](int16_t x, int16_t y, uint16_t shape, uint8_t kind) {
        cleardevice();
        DrawPiece(x, y, shape, kind, false);
        return ScreenCopy();
    };
    for (uint16_t shape : allShapes) {
        for (int set : {0, 8}) {
            colourSet = uint8_t(set);
            struct Step {
                const char* name;
                void (*move)();
                int dx, dy;
            };
            const Step steps[] = {{"down", MovePieceDown, 0, 16},
                                  {"right", MovePieceRight, 16, 0},
                                  {"left", MovePieceLeft, -16, 0}};
            for (const Step& step : steps) {
                PlacePiece(5, 12, shape, 6);
                cleardevice();
                DrawPiece(piece.x, piece.y, shape, 6, false);
                step.move();
                EXPECT_EQ(piece.x, CellX(5) + step.dx);
                EXPECT_EQ(piece.y, CellY(12) + step.dy);
                std::vector<uint8_t> moved = ScreenCopy();
                EXPECT_EQ(PixelsDiffering(moved, freshDrawing(piece.x, piece.y, shape, 6)), 0) << step.name << " shape " << shape;
            }
            PlacePiece(5, 12, shape, 2);
            cleardevice();
            DrawPiece(piece.x, piece.y, shape, 2, false);
            uint16_t turned = TurnedShape(shape);
            TurnPiece(turned);
            EXPECT_EQ(piece.shape, turned);
            std::vector<uint8_t> afterTurn = ScreenCopy();
            EXPECT_EQ(PixelsDiffering(afterTurn, freshDrawing(piece.x, piece.y, turned, 2)), 0) << "turn shape " << shape;
        }
    }
}

TEST_F(BloqueramaTest, ChoosePieceGivesEveryKindWithItsSpawnShape)
{
    RandSeed = 12345;
    std::set<int> kinds;
    for (int i = 0; i < 200; ++i) {
        uint16_t shape;
        uint8_t kind;
        ChoosePiece(shape, kind);
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, 7);
        EXPECT_EQ(shape, SpawnShape(kind));
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), 7u);
}
