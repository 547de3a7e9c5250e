/*
 * Paints bevels and cell pictures mostly by drawing a closed outline in one colour and
 * flood-filling from a point inside it. A fill stops only at its border colour, so edges that end
 * up in another colour are redrawn after the fills that need them. The covered cell and the
 * pressed look start from a finished bevel and recolour some of its lines.
 */
#include "drawing_kit.h"

#include <string>

#include "graphics.h"

namespace dinamitorio {

namespace {

// The two rectangles of a bevel and the diagonals that split its band into
// a top-left and a bottom-right part, all in white.
void DrawBevelOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    setcolor(White);
    rectangle(x1, y1, x2, y2);
    rectangle(x1 - 3, y1 - 3, x2 + 3, y2 + 3);
    line(x2 + 3, y1 - 3, x2, y1);
    line(x1 - 3, y2 + 3, x1, y2);
}

}  // namespace

void DrawRaisedBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    DrawBevelOutline(x1, y1, x2, y2);
    setfillstyle(SolidFill, White);
    // The diagonals close off the top-left part of the band. The outer right and bottom edges turn
    // black only after both fills, because the second fill still needs them white.
    floodfill(x1 - 1, y1 - 1, White);
    setcolor(Black);
    setfillstyle(SolidFill, Black);
    floodfill(x2 + 1, y2 + 1, White);
    line(x2 + 3, y1 - 3, x2 + 3, y2 + 3);
    line(x2 + 3, y2 + 3, x1 - 3, y2 + 3);
}

void DrawSunkenBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    DrawBevelOutline(x1, y1, x2, y2);
    setfillstyle(SolidFill, Black);
    floodfill(x1 - 1, y1 - 1, White);
    setcolor(Black);
    line(x1 - 3, y1 - 3, x2 + 3, y1 - 3);
    line(x1 - 3, y1 - 3, x1 - 3, y2 + 3);
    setfillstyle(SolidFill, White);
    floodfill(x2 + 1, y2 + 1, White);
    // Blackening the inner top and left edges makes the dark side 4 pixels wide, the same as the
    // white side.
    line(x1, y1, x2, y1);
    line(x1, y1, x1, y2);
}

void DrawPressedLook(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    DrawSunkenBevel(x1, y1, x2, y2);
    // The current colour is still the bevel's black, which now covers both white diagonals.
    line(x1, y2, x1 - 3, y2 + 3);
    line(x2, y1, x2 + 3, y1 - 3);
}

void DrawPressedLook(ButtonName button)
{
    const Button& b = buttons[button];
    DrawPressedLook(b.x1, b.y1, b.x2, b.y2);
}

void DrawInnerShadow(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    line(x1, y2, x2, y2);
    line(x2, y2, x2, y1);
}

void DrawCoveredCell(int16_t x, int16_t y)
{
    // The inner rectangle runs from +3 to +16, so with its band the picture covers +0 to +19 and
    // stays clear of the next cell.
    DrawRaisedBevel(x + 3, y + 3, x + 16, y + 16);
    setfillstyle(SolidFill, LightGray);
    // This fill has to precede the black lines below, since it is held in by the inner rectangle
    // while all four sides are white.
    floodfill(x + 5, y + 5, White);
    setcolor(Black);
    line(x + 3, y + 16, x + 16, y + 16);
    line(x + 16, y + 16, x + 16, y + 3);
    setcolor(White);
}

void DrawOpenCell(int16_t x, int16_t y)
{
    // Blue appears in no cell picture, so the fill bounded by the blue
    // outline wipes whatever the cell showed before.
    setfillstyle(SolidFill, LightGray);
    setcolor(Blue);
    rectangle(x, y, x + 20, y + 20);
    floodfill(x + 2, y + 2, Blue);
    // Turns the temporary blue outline into the grid line. At +20 it lies on the first pixels of
    // the right and lower neighbours.
    setcolor(DarkGray);
    rectangle(x, y, x + 20, y + 20);
}

void DrawCellNumber(int16_t x, int16_t y, int16_t digit, int16_t colour)
{
    setcolor(colour);
    settextstyle(DefaultFont, HorizDir, 2);
    outtextxy(x + 3, y + 3, std::to_string(digit));
}

void DrawFlag(int16_t x, int16_t y)
{
    setcolor(Red);
    line(x + 8, y + 12, x + 8, y + 5);
    line(x + 9, y + 12, x + 9, y + 6);
    line(x + 8, y + 5, x + 12, y + 7);
    line(x + 12, y + 7, x + 8, y + 9);
    line(x + 6, y + 12, x + 11, y + 12);
    setfillstyle(SolidFill, Red);
    floodfill(x + 10, y + 7, Red);
    setcolor(Black);
    line(x + 5, y + 13, x + 12, y + 13);
    line(x + 5, y + 14, x + 12, y + 14);
}

void DrawMine(int16_t x, int16_t y)
{
    setcolor(Black);
    circle(x + 10, y + 11, 3);
    setfillstyle(SolidFill, Black);
    floodfill(x + 10, y + 11, Black);
    line(x + 10, y + 10, x + 10, y + 5);
    line(x + 11, y + 10, x + 11, y + 5);
}

void DrawWrongFlagCross(int16_t x, int16_t y)
{
    setcolor(Red);
    line(x + 3, y + 3, x + 17, y + 17);
    line(x + 17, y + 3, x + 3, y + 17);
    line(x + 4, y + 3, x + 16, y + 17);
    line(x + 16, y + 3, x + 4, y + 17);
    line(x + 3, y + 4, x + 16, y + 16);
    line(x + 17, y + 4, x + 3, y + 16);
    setcolor(Black);
}

void DrawExplodedCell(int16_t x, int16_t y)
{
    setfillstyle(SolidFill, Red);
    setcolor(Black);
    rectangle(x, y, x + 20, y + 20);
    // Black is the border, so a mine already drawn in the cell stays visible on the red.
    floodfill(x + 1, y + 1, Black);
}

}  // namespace dinamitorio
