#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "graphics.h"
#include "machine.h"
#include "menu.h"
#include "pixels.h"
#include "text_table.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels BlueInside(int x1, int y1, int x2, int y2)
{
    Pixels blue;
    for (int y = y1 + 1; y < y2; ++y)
        for (int x = x1 + 1; x < x2; ++x)
            if (getpixel(x, y) == Blue) blue.insert({x, y});
    return blue;
}

void OpenScreen()
{
    machine::Reset();
    int driver = VGA, mode = VGAHi;
    initgraph(driver, mode, "");
}

// The red pass covers every letter but the first, so no blue fringe shows
// along the red letters: every blue pixel belongs to the first letter, drawn
// alone where the centred caption starts.
TEST(LabelledButton, OneLineCaptionsShowOnlyTheirFirstLetterInBlue)
{
    struct Case {
        int x1, y1, x2, y2;
        const char* caption;
    };
    const Case cases[] = {
        {367, 20, 517, 40, "Bloquerama"},
        {120, 20, 270, 40, "Mabo"},
        {120, 80, 270, 100, "Dinamitorio"},
        {367, 80, 517, 100, "Exit"},
    };
    for (const Case& c : cases) {
        const std::string caption = c.caption;
        OpenScreen();
        DrawLabelledButton(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), caption);
        const Pixels blue = BlueInside(c.x1, c.y1, c.x2, c.y2);
        const int left = (c.x1 + c.x2) / 2 - textwidth(caption) / 2;

        OpenScreen();
        setcolor(Blue);
        settextstyle(TriplexFont, HorizDir, 1);
        settextjustify(LeftText, TopText);
        outtextxy(left, c.y1 - 2, caption.substr(0, 1));
        const Pixels firstLetter = BlueInside(c.x1, c.y1, c.x2, c.y2);

        int fringe = 0;
        for (const auto& [x, y] : blue) {
            if (firstLetter.count({x, y})) continue;
            if (++fringe <= 3) ADD_FAILURE() << caption << ": blue at (" << x << ", " << y << ")";
        }
        EXPECT_EQ(fringe, 0) << caption;
        EXPECT_GT(blue.size(), 20u) << caption << ": the first letter stays blue";
    }
}

// The raised frame: two nested rectangles joined by short diagonals at two
// corners, whose halves fill separately, lit at the top and left, shaded at the
// right and bottom, with nothing filled inside or outside.
TEST(LabelledButton, TheBevelsHalvesFillSeparately)
{
    OpenScreen();
    const int x1 = 100, y1 = 100, x2 = 200, y2 = 150;
    DrawBevelFrame(x1, y1, x2, y2);
    struct Point {
        int x, y, colour;
        const char* what;
    };
    const Point points[] = {
        {x1 - 2, y2, White, "left band"},
        {x2 - 10, y1 - 2, White, "top band"},
        {x1 - 2, y1 - 2, White, "top left corner"},
        {x2 + 2, y1 + 10, DarkGray, "right band"},
        {x1 + 10, y2 + 2, DarkGray, "bottom band"},
        {x2 + 2, y2 + 2, DarkGray, "bottom right corner"},
        {x2 + 3, y1 + 10, DarkGray, "right edge"},
        {x1 + 10, y2 + 3, DarkGray, "bottom edge"},
        {x1 - 3, y1 + 10, White, "left edge"},
        {x1 + 5, y1 + 5, Black, "inside"},
        {x2 + 4, y2 + 4, Black, "outside"},
    };
    for (const Point& p : points) EXPECT_EQ(getpixel(p.x, p.y), p.colour) << p.what;
    EXPECT_EQ(CountOnScreen(White) + CountOnScreen(DarkGray), (x2 - x1 + 7) * (y2 - y1 + 7) - (x2 - x1 - 1) * (y2 - y1 - 1))
        << "the band, every pixel of it, and nothing else";
}

TEST(LabelledButton, LongCaptionsGetOneWordALineTwentyPixelsApart)
{
    struct Case {
        const char* caption;
        std::vector<bool> lines;  // which of the lines from y1 hold text
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrstuv", {true, false, false}},
        {"uno  dos tres cuatro", {true, false, true, true, true, false}},
        {"Rafael Navarro Serra ", {true, true, true, false}},
    };
    for (const Case& c : cases) {
        OpenScreen();
        settextstyle(TriplexFont, HorizDir, 1);
        settextjustify(CenterText, TopText);
        DrawLabelledButton(100, 100, 400, 300, c.caption);
        for (std::size_t n = 0; n < c.lines.size(); ++n) {
            int top = 100 + 20 * int(n);
            EXPECT_EQ(CountOnScreen(101, top + 1, 399, top + 12, Magenta) > 0, c.lines[n]) << c.caption << ", line " << n;
        }
    }
}

}  // namespace

namespace {

// The blue S that marks the centre button's key lies exactly over the S of
// the caption's third line: no magenta shows beside it.
TEST(LabelledButton, TheCentreButtonsKeyLetterCoversTheCaptionsS)
{
    RebuildTextTable();
    OpenScreen();
    DrawMainMenu();
    int blue = 0, magenta = 0;
    for (int y = 300; y < 320; ++y)
        for (int x = 279; x < 297; ++x) {
            blue += getpixel(x, y) == Blue;
            magenta += getpixel(x, y) == Magenta;
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(magenta, 0);
}

}  // namespace
