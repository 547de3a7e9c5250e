/*
 * Loads the cell pictures and the background from their files and paints them. LoadCellImages must
 * run before any cell is drawn, and ReleaseCellImages ends their use. Drawing code picks a picture
 * by adding colourSet to a block colour, so SwitchColourSet has to repaint the falling piece, the
 * preview and the locked blocks.
 */
#include "game_screen.h"

#include "console.h"
#include "file_block.h"
#include "graphics.h"
#include "records.h"
#include "text_table.h"
#include "well.h"

namespace bloquerama {

void* cellImages[CellImageCount];
uint8_t colourSet = 0;

namespace {
constexpr int CellImageFile = 4;
constexpr int BackgroundFile = 5;
// Cells are 15 pixels square on a 16-pixel pitch, which leaves a one-pixel line between
// neighbours.
const unsigned CellImageBytes = imagesize(1, 1, 15, 15);
const unsigned StripBytes = imagesize(0, 0, 639, 159);
}  // namespace

void PutCellImage(int x, int y, int image)
{
    // putimage takes width and height from the header inside the buffer, and that header came from
    // a file, hence the check against the buffer size first.
    if (BlockFitsItsBuffer(cellImages[image], CellImageBytes)) putimage(x, y, cellImages[image], CopyPut);
}

// The file holds each colour's set A image followed by its set B image.
void LoadCellImages()
{
    File f;
    Assign(f, FileName(CellImageFile));
    Reset(f, 1);
    for (int i = 0; i < 8; ++i) {
        cellImages[i] = GetMem(CellImageBytes);
        cellImages[i + 8] = GetMem(CellImageBytes);
        BlockRead(f, cellImages[i], CellImageBytes);
        BlockRead(f, cellImages[i + 8], CellImageBytes);
    }
    cleardevice();
    Close(f);
    colourSet = 0;
}

void ReleaseCellImages()
{
    cleardevice();
    // Taken by reference, so the null is stored in the array itself.
    for (void*& image : cellImages) {
        FreeMem(image, CellImageBytes);
        image = nullptr;
    }
}

// The background is read strip by strip through one buffer, never held.
void DrawGameScreen()
{
    settextjustify(CenterText, TopText);
    settextstyle(DefaultFont, HorizDir, 0);
    cleardevice();
    File f;
    Assign(f, FileName(BackgroundFile));
    Reset(f, 1);
    {
        HeapBlock strip(StripBytes);
        for (int i = 0; i < 3; ++i) {
            BlockRead(f, strip.data(), StripBytes);
            if (BlockFitsItsBuffer(strip.data(), StripBytes)) putimage(0, 160 * i, strip.data(), CopyPut);
        }
    }
    Close(f);
    DrawSideTable();
}

void SwitchColourSet()
{
    // Toggles between 0 and 8, before the redraws that use it: a block of colour 3 changes from
    // image 3 to image 11.
    colourSet = uint8_t(8 - colourSet);
    DrawPiece(piece.x, piece.y, piece.shape, piece.kind, false);
    DrawPiece(PreviewX, PreviewY, nextShape, nextKind, false);
    for (int r = FirstRow; r <= TopRow; ++r)
        for (int c = 1; c <= 10; ++c)
            if (well[c][r] != EmptyCell) PutCellImage(CellX(c), CellY(r), colourSet + well[c][r]);
}

}  // namespace bloquerama
