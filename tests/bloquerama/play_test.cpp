#include "console.h"
#include "fixture.h"

using namespace bloquerama;

TEST_F(BloqueramaTest, DropOnAPieceAtRestLocksItAtTheNextFallStep)
{
    PlacePiece(5, 1, 0x068, 3);  // the square, resting on the floor
    fallDelay = SlowestFallDelay;
    fallCounter = 5;
    landed = false;
    dropCount = 255;
    machine::PressKey(' ');
    KeyboardStep();
    EXPECT_EQ(dropCount, 0) << "the drop count wraps";
    FallStep();
    EXPECT_TRUE(landed);
    EXPECT_EQ(fallCounter, 0);

    // In the air, a drop moves it down one row at once.
    PlacePiece(5, 10, 0x068, 3);
    landed = false;
    machine::PressKey(' ');
    KeyboardStep();
    FallStep();
    EXPECT_FALSE(landed);
    EXPECT_EQ(PieceRow(), 9);
    // Without a key the next row takes the fall delay in passes.
    for (int pass = 0; pass < SlowestFallDelay; ++pass) FallStep();
    EXPECT_EQ(PieceRow(), 9);
    FallStep();
    EXPECT_EQ(PieceRow(), 8);
}

TEST_F(BloqueramaTest, ANewPieceThatDoesNotFitEndsTheGameButIsDrawn)
{
    for (int c = 1; c <= 10; ++c) well[c][24] = 5;
    nextShape = SpawnShape(7);
    nextKind = 7;
    RandSeed = 1;
    StartPiece();
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(piece.kind, 7);
    EXPECT_EQ(CellColour(5, 24), 7);
    EXPECT_EQ(statistics[7], 1);
    EXPECT_EQ(getpixel(PreviewX, PreviewY), nextKind);

    ResetWell();
    StartPiece();
    EXPECT_FALSE(gameOver) << "the flag is the answer for the new piece";
}

TEST_F(BloqueramaTest, SwitchingColourSetsTwiceGivesTheFirstPictureBack)
{
    for (int c = 1; c <= 10; ++c) {
        well[c][1] = uint8_t(1 + c % 7);
        PutCellImage(CellX(c), CellY(1), well[c][1]);
    }
    PlacePiece(5, 12, 0x118, 7);
    DrawPiece(piece.x, piece.y, piece.shape, piece.kind, false);
    nextShape = 0x01C;
    nextKind = 2;
    DrawPiece(PreviewX, PreviewY, nextShape, nextKind, false);
    std::vector<uint8_t> first = ScreenCopy();

    machine::PressKey('c');
    KeyboardStep();
    EXPECT_EQ(colourSet, 8);
    EXPECT_EQ(CellColour(1, 1), 8 + well[1][1]);
    EXPECT_EQ(CellColour(5, 12), 15);
    EXPECT_EQ(getpixel(PreviewX, PreviewY), 10);
    machine::PressKey('C');
    KeyboardStep();
    EXPECT_EQ(colourSet, 0);
    EXPECT_EQ(PixelsDiffering(ScreenCopy(), first), 0);
}

// A row's fall in emulated time, drawing included, level by level: the passes
// of the fall delay, each one poll of the keyboard, set the pace up to level
// 7; from level 8 on drawing the piece's move down weighs in, and at level 10
// it is all there is.
TEST_F(BloqueramaTest, RowTimesFollowTheFallDelayUpToLevelSeven)
{
    for (uint8_t level = 0; level <= 10; ++level) {
        ResetWell();
        nextShape = 0x068;  // the square
        nextKind = 3;
        fallDelay = FallDelayForLevel(level);
        StartPiece();
        std::vector<uint64_t> moves;
        for (int16_t y = piece.y; moves.size() < 4;) {
            KeyboardStep();
            FallStep();
            if (piece.y != y) {
                y = piece.y;
                moves.push_back(machine::EmulatedMicros());
            }
        }
        const double rowMicros = double(moves[3] - moves[0]) / 3;
        const double pacedMicros = double((fallDelay + 1) * machine::PollCostMicros);
        if (level <= 7) {
            EXPECT_NEAR(rowMicros, pacedMicros, pacedMicros * 0.05) << "level " << int(level);
        }
        EXPECT_GT(rowMicros, pacedMicros) << "level " << int(level) << ": the move down is drawn";
        std::printf("level %2d: a row in %8.2f ms (%5u passes of the fall delay)\n", level, rowMicros / 1000,
                    unsigned(fallDelay));
    }
}
