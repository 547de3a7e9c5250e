/*
 * Holds the well and the falling piece, tests and draws moves, and removes full rows. The piece is
 * kept apart from the well as a pixel position and a shape code; column and row are derived from
 * the pixels. The move and turn functions do not test for collisions, so callers ask PieceFits or
 * PieceHasLanded first. LockAndClearRows finally copies the piece into the well, where later
 * pieces collide with it.
 */
#include "well.h"

#include <array>

#include "console.h"
#include "game_screen.h"

namespace bloquerama {

uint8_t well[WellColumns][WellRows];
FallingPiece piece;
uint16_t nextShape = 0;
uint8_t nextKind = 0;

namespace {

struct Offset {
    int column;
    int row;
};
// Offsets of the ten shape bits, bit 0 first.
constexpr std::array<Offset, 10> bitOffsets = {{
    {+1, -1}, {0, -1}, {-1, -1}, {+1, 0}, {-1, 0}, {+1, +1}, {0, +1}, {-1, +1}, {+2, 0}, {0, +2},
}};

struct Turn {
    uint16_t from;
    uint16_t to;
};
// Each shape occurs once as from. 0x019 (right, left, down right) becomes 0x062 (up, down, up
// right), a quarter turn anticlockwise. Kinds 4, 5 and 7 alternate between two positions.
constexpr std::array<Turn, 19> turnTable = {{
    {0x019, 0x062}, {0x062, 0x098}, {0x098, 0x046}, {0x046, 0x019},  // kind 1
    {0x01C, 0x043}, {0x043, 0x038}, {0x038, 0x0C2}, {0x0C2, 0x01C},  // kind 2
    {0x068, 0x068},                                                  // kind 3, the square
    {0x0C8, 0x054}, {0x054, 0x0C8},                                  // kind 4
    {0x070, 0x049}, {0x049, 0x070},                                  // kind 5
    {0x058, 0x052}, {0x052, 0x01A}, {0x01A, 0x04A}, {0x04A, 0x058},  // kind 6
    {0x118, 0x242}, {0x242, 0x118},                                  // kind 7
}};

constexpr std::array<uint16_t, 8> spawnShapes = {0, 0x019, 0x01C, 0x068, 0x0C8, 0x070, 0x058, 0x118};

// The cells of a shape, the centre (0, 0) first.
struct CellList {
    int count = 0;
    // Room for the centre and all ten shape bits.
    Offset cells[11];
};

CellList CellsOf(uint16_t shape)
{
    CellList list;
    // The centre has no bit of its own, so even shape 0 yields one cell.
    list.cells[list.count++] = {0, 0};
    for (int bit = 0; bit < 10; ++bit)
        if (shape & (1u << bit)) list.cells[list.count++] = bitOffsets[bit];
    return list;
}

bool InGrid(int column, int row)
{
    return column >= 0 && column < WellColumns && row >= 0 && row < WellRows;
}

bool InPlayingArea(int column, int row)
{
    return column >= 1 && column <= 10 && row >= FirstRow && row <= TopRow;
}

void PutPieceCell(int dc, int dr, int image)
{
    // Rows grow upwards but screen y grows downwards, hence the minus.
    PutCellImage(piece.x + 16 * dc, piece.y - 16 * dr, image);
}

}  // namespace

int PieceColumn() { return (piece.x - 211) / 16 + 1; }
// Reverses CellY, with the division rounding down: the spawn y of 61 gives 382 / 16 = 23, so row
// 24.
int PieceRow() { return (443 - piece.y) / 16 + 1; }

uint8_t WellCell(int column, int row)
{
    // Offsets reach two cells from the centre and can point outside the array, so the bounds are
    // tested before the lookup.
    return InGrid(column, row) ? well[column][row] : BorderCell;
}

uint16_t SpawnShape(int kind)
{
    return kind >= 1 && kind <= 7 ? spawnShapes[kind] : 0;
}

void ResetWell()
{
    // Rows 26 and 27 are border too, so a long piece in row 24 cannot turn upright, as its top
    // cell would be in row 26.
    for (int c = 0; c < WellColumns; ++c)
        for (int r = 0; r < WellRows; ++r) well[c][r] = InPlayingArea(c, r) ? EmptyCell : BorderCell;
}

void ChoosePiece(uint16_t& shape, uint8_t& kind)
{
    // Random(7) gives 0 to 6; kind 0 is not a piece.
    kind = uint8_t(Random(7) + 1);
    shape = spawnShapes[kind];
}

// Tests the shape at the current position shifted by columnStep; turns pass 0. The falling piece
// is not stored in the well, so it cannot collide with itself.
bool PieceFits(uint16_t shape, int columnStep)
{
    int c = PieceColumn() + columnStep;
    int r = PieceRow();
    CellList list = CellsOf(shape);
    for (int i = 0; i < list.count; ++i)
        if (WellCell(c + list.cells[i].column, r + list.cells[i].row) != EmptyCell) return false;
    return true;
}

bool PieceHasLanded()
{
    // Looks one row below each cell; a locked block or the floor border under any of them means
    // landed.
    int c = PieceColumn();
    int r = PieceRow();
    CellList list = CellsOf(piece.shape);
    for (int i = 0; i < list.count; ++i)
        if (WellCell(c + list.cells[i].column, r + list.cells[i].row - 1) != EmptyCell) return true;
    return false;
}

// Columns and rows of a shape are unbroken runs, so a step only changes
// the two ends of each run.
void MovePieceDown()
{
    CellList list = CellsOf(piece.shape);
    for (int dc = -1; dc <= 2; ++dc) {
        // These start values mark a column without cells, which is skipped below.
        int lowest = 99, highest = -99;
        for (int i = 0; i < list.count; ++i) {
            if (list.cells[i].column != dc) continue;
            if (list.cells[i].row < lowest) lowest = list.cells[i].row;
            if (list.cells[i].row > highest) highest = list.cells[i].row;
        }
        if (highest < lowest) continue;
        // For the square, each of its two columns clears its upper cell and paints one under its
        // lower cell: four cells drawn instead of eight.
        PutPieceCell(dc, highest, 0);
        PutPieceCell(dc, lowest - 1, colourSet + piece.kind);
    }
    // Changed only after the loop, since PutPieceCell measures from the old position.
    piece.y += 16;
}

namespace {

// Takes a step of +1 or -1 only: one end cell is cleared and one painted per row, then x moves by
// 16 pixels.
void MovePieceSideways(int step)
{
    CellList list = CellsOf(piece.shape);
    for (int dr = -1; dr <= 2; ++dr) {
        int leftmost = 99, rightmost = -99;
        for (int i = 0; i < list.count; ++i) {
            if (list.cells[i].row != dr) continue;
            if (list.cells[i].column < leftmost) leftmost = list.cells[i].column;
            if (list.cells[i].column > rightmost) rightmost = list.cells[i].column;
        }
        if (rightmost < leftmost) continue;
        PutPieceCell(step > 0 ? leftmost : rightmost, dr, 0);
        PutPieceCell(step > 0 ? rightmost + 1 : leftmost - 1, dr, colourSet + piece.kind);
    }
    piece.x += int16_t(16 * step);
}

}  // namespace

void MovePieceRight() { MovePieceSideways(+1); }
void MovePieceLeft() { MovePieceSideways(-1); }

uint16_t TurnedShape(uint16_t shape)
{
    for (const Turn& turn : turnTable)
        if (turn.from == shape) return turn.to;
    // A shape not in the table stays as it is.
    return shape;
}

void TurnPiece(uint16_t newShape)
{
    uint16_t oldShape = piece.shape;
    // Cells shared by both shapes are left alone, as is the centre. From 0x0C8 to 0x054 this
    // clears 0x088 and the next line paints 0x014.
    DrawPiece(piece.x, piece.y, oldShape & ~newShape, 0, true);
    DrawPiece(piece.x, piece.y, newShape & ~oldShape, piece.kind, true);
    piece.shape = newShape;
}

void DrawPiece(int x, int y, uint16_t shape, int colour, bool skipCentre)
{
    CellList list = CellsOf(shape);
    // Relies on CellsOf listing the centre first.
    for (int i = skipCentre ? 1 : 0; i < list.count; ++i)
        PutCellImage(x + 16 * list.cells[i].column, y - 16 * list.cells[i].row, colourSet + colour);
}

namespace {

bool RowIsFull(int row)
{
    for (int c = 1; c <= 10; ++c)
        if (well[c][row] == EmptyCell) return false;
    return true;
}

void SoundRemoval()
{
    Sound(1400);
    Delay(25);
    Sound(800);
    Delay(30);
    NoSound();
}

// Every row from removed upwards takes the contents of the row above it.
void CollapseOnto(int removed)
{
    // Works upwards, so each row is read before it is overwritten itself.
    for (int r = removed; r < TopRow; ++r)
        for (int c = 1; c <= 10; ++c) {
            uint8_t above = well[c][r + 1];
            // A cell that was empty and stays empty is not redrawn.
            if (above != EmptyCell)
                PutCellImage(CellX(c), CellY(r), colourSet + above);
            else if (well[c][r] != EmptyCell)
                PutCellImage(CellX(c), CellY(r), 0);
            well[c][r] = above;
        }
    // The top row has nothing above it to copy, so it is emptied.
    for (int c = 1; c <= 10; ++c) {
        if (well[c][TopRow] != EmptyCell) PutCellImage(CellX(c), CellY(TopRow), 0);
        well[c][TopRow] = EmptyCell;
    }
}

}  // namespace

void LockAndClearRows(int& rowsRemoved, int& rowPoints)
{
    int c = PieceColumn();
    int r = PieceRow();
    CellList list = CellsOf(piece.shape);
    for (int i = 0; i < list.count; ++i) {
        int cc = c + list.cells[i].column, rr = r + list.cells[i].row;
        // Cells outside the playing area are dropped, which keeps the border intact.
        if (InPlayingArea(cc, rr)) well[cc][rr] = piece.kind;
    }
    rowsRemoved = 0;
    rowPoints = 0;
    int row = FirstRow;
    while (row <= TopRow) {
        // The row number advances only past a row that is not full: after a collapse the row above
        // has moved into this one and may be full too. Each collapse empties the top row, so the
        // loop ends.
        if (!RowIsFull(row)) {
            ++row;
            continue;
        }
        ++rowsRemoved;
        // The nth row removed is worth n, so four rows give 1 + 2 + 3 + 4 = 10, whether or not
        // they were adjacent.
        rowPoints += rowsRemoved;
        SoundRemoval();
        CollapseOnto(row);
    }
}

}  // namespace bloquerama
