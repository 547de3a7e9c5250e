#include "graphics.h"
#include "mabo_game.h"

namespace mabo {

ImageBlock ballImage[ImageCount + 1];
ImageBlock flatImage[ImageCount + 1];

namespace {
// The colour of image index 1..9; index 1 is black, the eraser.
constexpr int indexColour[ImageCount] = {0, Black, LightBlue, LightGreen, LightCyan, LightRed, White, Yellow, LightGray, Magenta};

void CaptureCell(ImageBlock& image)
{
    ReleaseImage(image);
    image = CaptureImage(0, 0, 15, 15);
}

// Outlines in colour 1, fills inside in the index's colour, then redraws the outline in it.
template <typename Outline>
void BuildFilledImages(ImageBlock images[], Outline outline)
{
    cleardevice();
    for (int index = 1; index <= 9; ++index) {
        setcolor(Blue);
        outline();
        setfillstyle(SolidFill, indexColour[index]);
        floodfill(8, 8, Blue);
        setcolor(indexColour[index]);
        outline();
        CaptureCell(images[index]);
    }
}
}  // namespace

void BuildCellImages()
{
    BuildFilledImages(ballImage, [] { circle(8, 8, 6); });
    BuildFilledImages(flatImage, [] { ellipse(8, 8, 0, 360, 7, 4); });

    cleardevice();
    for (int r = 1; r <= 6; ++r) {
        setcolor(indexColour[r]);
        circle(8, 8, r);
    }
    CaptureCell(ballImage[ColourBomb]);

    cleardevice();
    for (int i = 1; i <= 4; ++i) {
        setcolor(indexColour[i]);
        ellipse(8, 8, 0, 360, i + 3, 4);
    }
    CaptureCell(flatImage[ColourBomb]);

    cleardevice();
}

}  // namespace mabo
