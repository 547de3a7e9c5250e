#include "game_screen.h"

#include "console.h"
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
const unsigned CellImageBytes = imagesize(1, 1, 15, 15);
const unsigned StripBytes = imagesize(0, 0, 639, 159);

// A block read from a file whose own width and height ask for more bytes
// than it holds is not drawn: putting it would read past its end.
bool BlockFits(const void* block, unsigned bytes)
{
    const auto* b = static_cast<const uint8_t*>(block);
    return imagesize(0, 0, b[0] | b[1] << 8, b[2] | b[3] << 8) <= bytes;
}

// The background's strip buffer, given back however the read ends.
class StripBuffer {
public:
    StripBuffer() : data_(GetMem(StripBytes)) {}
    ~StripBuffer() { FreeMem(data_, StripBytes); }
    StripBuffer(const StripBuffer&) = delete;
    StripBuffer& operator=(const StripBuffer&) = delete;
    void* data() const { return data_; }

private:
    void* data_;
};
}  // namespace

void PutCellImage(int x, int y, int image)
{
    if (BlockFits(cellImages[image], CellImageBytes)) putimage(x, y, cellImages[image], CopyPut);
}

// The file holds each colour's set A image followed by its set B image.
void LoadCellImages()
{
    File f;
    Assign(f, FileName(CellImageFile));
    Reset(f, 1);
    unsigned size = imagesize(1, 1, 15, 15);
    for (int i = 0; i < 8; ++i) {
        cellImages[i] = GetMem(size);
        cellImages[i + 8] = GetMem(size);
        BlockRead(f, cellImages[i], size);
        BlockRead(f, cellImages[i + 8], size);
    }
    cleardevice();
    Close(f);
    colourSet = 0;
}

void ReleaseCellImages()
{
    cleardevice();
    unsigned size = imagesize(1, 1, 15, 15);
    for (void*& image : cellImages) {
        FreeMem(image, size);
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
        StripBuffer strip;
        for (int i = 0; i < 3; ++i) {
            BlockRead(f, strip.data(), StripBytes);
            if (BlockFits(strip.data(), StripBytes)) putimage(0, 160 * i, strip.data(), CopyPut);
        }
    }
    Close(f);
    DrawSideTable();
}

void SwitchColourSet()
{
    colourSet = uint8_t(8 - colourSet);
    DrawPiece(piece.x, piece.y, piece.shape, piece.kind, false);
    DrawPiece(PreviewX, PreviewY, nextShape, nextKind, false);
    for (int r = FirstRow; r <= TopRow; ++r)
        for (int c = 1; c <= 10; ++c)
            if (well[c][r] != EmptyCell) PutCellImage(CellX(c), CellY(r), colourSet + well[c][r]);
}

}  // namespace bloquerama
