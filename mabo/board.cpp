/*
 * Holds the cells of the playing field, its walls and floor included, and manages the screen
 * images cut out with the graphics library. Reading outside the field gives Empty and writing
 * there does nothing, so callers can look past an edge without testing first. A captured image
 * owns its memory until it is released.
 */
#include "console.h"
#include "graphics.h"
#include "mabo_game.h"

namespace mabo {

namespace {
// Columns 1..13, rows -5..22.
uint8_t board[LastColumn - FirstColumn + 1][FloorRow - TopRow + 1];

bool OnBoard(int column, int row)
{
    return column >= FirstColumn && column <= LastColumn && row >= TopRow && row <= FloorRow;
}
}  // namespace

uint8_t columnHeight[13];

uint8_t Cell(int column, int row)
{
    return OnBoard(column, row) ? board[column - FirstColumn][row - TopRow] : Empty;
}

void SetCell(int column, int row, uint8_t value)
{
    if (OnBoard(column, row)) board[column - FirstColumn][row - TopRow] = value;
}

void ClearBoard()
{
    for (int c = FirstColumn; c <= RightWallColumn; ++c) {
        for (int r = TopRow; r <= FloorRow; ++r) SetCell(c, r, Empty);
        columnHeight[c] = 0;
    }
    // The walls go in after the clearing, which covers their columns too.
    for (int r = TopRow; r <= FloorRow; ++r) {
        SetCell(FirstColumn, r, Wall);
        SetCell(RightWallColumn, r, Wall);
    }
    for (int c = FirstColumn; c <= RightWallColumn; ++c) SetCell(c, FloorRow, Wall);
}

ImageBlock CaptureImage(int x1, int y1, int x2, int y2)
{
    ImageBlock image;
    image.size = imagesize(x1, y1, x2, y2);
    image.data = GetMem(image.size);
    getimage(x1, y1, x2, y2, image.data);
    return image;
}

void ReleaseImage(ImageBlock& image)
{
    if (image.data) FreeMem(image.data, image.size);
    // Emptying the block makes a second release, or a later drawing of it, do nothing.
    image = ImageBlock{};
}

void PutImage(int x, int y, const ImageBlock& image)
{
    if (image.data) putimage(x, y, image.data, CopyPut);
}

}  // namespace mabo
