#include <gtest/gtest.h>

#include <vector>

#include "graphics.h"
#include "machine.h"
#include "menu.h"

namespace {

bool MagentaInBand(int x1, int x2, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = x1; x <= x2; ++x)
            if (getpixel(x, y) == Magenta) return true;
    return false;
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
        machine::Reset();
        int driver = VGA, mode = VGAHi;
        initgraph(driver, mode, "");
        settextstyle(TriplexFont, HorizDir, 1);
        settextjustify(CenterText, TopText);
        DrawLabelledButton(100, 100, 400, 300, c.caption);
        for (std::size_t n = 0; n < c.lines.size(); ++n) {
            int top = 100 + 20 * int(n);
            EXPECT_EQ(MagentaInBand(101, 399, top + 1, top + 12), c.lines[n]) << c.caption << ", line " << n;
        }
    }
}

}  // namespace
