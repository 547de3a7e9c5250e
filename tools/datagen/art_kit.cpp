/*
 * Draws filled boxes, straight lines and bevelled frames through the graphics layer, whose fill
 * style or drawing colour stays as the last call set it.
 */
#include "art_kit.h"

#include "graphics.h"

namespace art {

void Fill(int x1, int y1, int x2, int y2, int colour)
{
    setfillstyle(SolidFill, colour);
    bar(x1, y1, x2, y2);
}

void HLine(int x1, int x2, int y, int colour)
{
    setcolor(colour);
    line(x1, y, x2, y);
}

void VLine(int x, int y1, int y2, int colour)
{
    setcolor(colour);
    line(x, y1, x, y2);
}

void Bevel(int x1, int y1, int x2, int y2, int width, int light, int dark)
{
    for (int i = 0; i < width; ++i) {
        HLine(x1 + i, x2 - i, y1 + i, light);
        VLine(x1 + i, y1 + i, y2 - i, light);
        // Drawn after the light strokes, so the top right and bottom left corners end up dark.
        HLine(x1 + i, x2 - i, y2 - i, dark);
        VLine(x2 - i, y1 + i, y2 - i, dark);
    }
}

}  // namespace art
