/*
 * Draws shapes, fills and image blocks, then reads the screen back. getpixel checks chosen points,
 * while CountOnScreen counts a colour over the whole screen, so a stray pixel of that colour shows
 * up even where no point is tested. The tests on the Graphics fixture rely on a black screen and a
 * white drawing colour at the start, which the first of them confirms. The block size test works
 * on numbers alone and needs no screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics.h"
#include "graphics_screen.h"
#include "pixels.h"

namespace {

class Graphics : public GraphicsScreen {};

TEST_F(Graphics, StartsWithDefaults)
{
    EXPECT_EQ(getcolor(), White);
    EXPECT_EQ(CountOnScreen(Black), ScreenWidth * ScreenHeight);
    EXPECT_EQ(graphresult(), grOk);
}

TEST_F(Graphics, BarIncludesCornersAndHasNoOutline)
{
    // A drawing colour unlike the fill: an outline would turn edge pixels red and bring the green
    // count below 12.
    setcolor(Red);
    setfillstyle(SolidFill, Green);
    bar(10, 20, 13, 22);
    EXPECT_EQ(CountOnScreen(Green), 4 * 3);
    for (auto [x, y] : {std::pair{10, 20}, {13, 20}, {10, 22}, {13, 22}}) EXPECT_EQ(getpixel(x, y), Green);
    EXPECT_EQ(getpixel(9, 20), Black);
    EXPECT_EQ(getpixel(14, 22), Black);
    EXPECT_EQ(getpixel(10, 23), Black);
}

TEST_F(Graphics, RectangleAndLineAreOnePixelWithExactEnds)
{
    setcolor(Yellow);
    rectangle(100, 100, 104, 103);
    // Two rows of 5 and two sides of 2: the height is 4, but the corners already belong to the
    // rows.
    EXPECT_EQ(CountOnScreen(Yellow), 2 * 5 + 2 * 2);
    EXPECT_EQ(getpixel(102, 101), Black);
    cleardevice();
    line(5, 5, 15, 9);
    EXPECT_EQ(getpixel(5, 5), Yellow);
    EXPECT_EQ(getpixel(15, 9), Yellow);
    // Wider than it is high, so the line has one pixel for each column from 5 to 15.
    EXPECT_EQ(CountOnScreen(Yellow), 11);
    EXPECT_EQ(getpixel(16, 9), Black);
}

TEST_F(Graphics, DrawingIsClippedToTheScreen)
{
    setfillstyle(SolidFill, Blue);
    bar(-10, -10, 5, 5);
    // Columns and rows 0 to 5 remain, 6 × 6.
    EXPECT_EQ(CountOnScreen(Blue), 36);
    setcolor(White);
    // Falls one row per column, so it passes exactly through the corner (639, 479) before leaving
    // the screen.
    line(630, 470, 700, 540);
    EXPECT_EQ(getpixel(639, 479), White);
    putpixel(-1, 0, White);
    putpixel(640, 0, White);
}

TEST_F(Graphics, FloodFillStopsOnlyAtTheBorderColour)
{
    setcolor(Red);
    rectangle(10, 10, 50, 50);
    setfillstyle(SolidFill, Blue);
    bar(20, 20, 30, 30);  // another colour inside: filled over
    setcolor(Green);
    line(11, 40, 49, 40);  // not the border colour: filled over
    setfillstyle(SolidFill, Yellow);
    floodfill(15, 15, Red);
    EXPECT_EQ(getpixel(25, 25), Yellow);
    EXPECT_EQ(getpixel(30, 40), Yellow);
    EXPECT_EQ(getpixel(10, 10), Red);
    EXPECT_EQ(getpixel(60, 60), Black);
    // The inside runs from 11 to 49 both ways; the full 39 × 39 proves that the bar and the green
    // line were covered too.
    EXPECT_EQ(CountOnScreen(Yellow), 39 * 39);
}

TEST_F(Graphics, FloodFillOfTheWholeScreenFromABorderPixelDoesNothing)
{
    setfillstyle(SolidFill, Cyan);
    // The starting pixel is black, the border colour itself, so there is nothing to fill.
    floodfill(0, 0, Black);
    EXPECT_EQ(CountOnScreen(Cyan), 0);
    // No white on the screen, so its edges are what stops the fill.
    floodfill(320, 240, White);
    EXPECT_EQ(CountOnScreen(Cyan), ScreenWidth * ScreenHeight);
}

TEST(ImageBlock, SizesFollowTheBlockFormula)
{
    // The sizes are 6 bytes plus, for each row, four planes of whole bytes. 91 × 72 pixels need 12
    // bytes a plane-row: 6 + 72 × 4 × 12 = 3462. Going from 8 to 9 pixels wide adds a byte to each
    // plane, 10 to 14, and swapped corners change nothing.
    struct Case { int x1, y1, x2, y2; unsigned size; };
    for (Case c : {Case{1, 1, 15, 15, 126}, Case{0, 0, 639, 159, 51206}, Case{0, 0, 0, 0, 10},
                   Case{0, 0, 7, 0, 10}, Case{0, 0, 8, 0, 14}, Case{275, 257, 365, 328, 3462},
                   Case{15, 15, 1, 1, 126}})
        EXPECT_EQ(imagesize(c.x1, c.y1, c.x2, c.y2), c.size) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST_F(Graphics, ImageBlockRoundTripIsExact)
{
    // The pattern goes through all 16 colours, so each plane carries data. A width of 37 leaves
    // the last byte of a row partly used.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 37; ++x) putpixel(50 + x, 60 + y, (x * 7 + y * 3) % 16);
    std::vector<uint8_t> block(imagesize(50, 60, 86, 99));
    getimage(50, 60, 86, 99, block.data());
    // The block opens with width and height, each less one, low byte first: 37 × 40 is stored as
    // 36 and 39.
    EXPECT_EQ(block[0] | block[1] << 8, 36);
    EXPECT_EQ(block[2] | block[3] << 8, 39);
    cleardevice();
    // Column 300 sits at another bit position within its byte than column 50 did, so the rows have
    // to be shifted.
    putimage(300, 200, block.data(), CopyPut);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(getpixel(300 + x, 200 + y), (x * 7 + y * 3) % 16);
    // First column past the image; the spare bits that pad its rows must not be drawn.
    EXPECT_EQ(getpixel(337, 200), Black);
    std::vector<uint8_t> again(block.size());
    getimage(300, 200, 336, 239, again.data());
    EXPECT_EQ(again, block);
}

TEST_F(Graphics, PutImageClipping)
{
    setfillstyle(SolidFill, Magenta);
    bar(0, 0, 9, 9);
    std::vector<uint8_t> block(imagesize(0, 0, 9, 9));
    getimage(0, 0, 9, 9, block.data());
    cleardevice();
    putimage(631, 100, block.data(), CopyPut);  // crosses the right edge: not drawn
    putimage(-1, 100, block.data(), CopyPut);   // left edge off: not drawn
    putimage(100, -1, block.data(), CopyPut);   // top edge off: not drawn
    EXPECT_EQ(CountOnScreen(Magenta), 0);
    putimage(630, 100, block.data(), CopyPut);  // just fits
    EXPECT_EQ(CountOnScreen(Magenta), 100);
    cleardevice();
    putimage(100, 475, block.data(), CopyPut);  // below the bottom: cut
    // Rows 475 to 479 are left, 5 of 10 pixels each.
    EXPECT_EQ(CountOnScreen(Magenta), 50);
}

TEST_F(Graphics, ModeSwitchResetsScreenAndSettings)
{
    setcolor(Red);
    setfillstyle(SolidFill, Red);
    bar(0, 0, 10, 10);
    settextjustify(CenterText, TopText);
    restorecrtmode();
    EXPECT_FALSE(ingraphmode());
    setgraphmode(VGAHi);
    EXPECT_TRUE(ingraphmode());
    EXPECT_EQ(getcolor(), White);
    EXPECT_EQ(getpixel(5, 5), Black);
    // Drawn without a new fill style, so white here shows that the red one did not survive the
    // mode switch.
    bar(0, 0, 0, 0);
    EXPECT_EQ(getpixel(0, 0), White);
}

}  // namespace
