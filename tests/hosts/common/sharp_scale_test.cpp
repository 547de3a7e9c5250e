#include "sharp_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where each screen pixel begins in the window, fractions of a window pixel included: at the
// first window pixel showing it alone, or inside the mixed one before that.
std::vector<double> Starts(const std::vector<sharp_scale::Tap>& taps, int from)
{
    std::vector<double> starts(std::size_t(from), -1);
    for (std::size_t d = 0; d < taps.size(); ++d) {
        const sharp_scale::Tap& t = taps[d];
        if (t.weight && starts[std::size_t(t.source) + 1] < 0) starts[std::size_t(t.source) + 1] = double(d) + 1 - t.weight / 256.0;
        if (!t.weight && starts[std::size_t(t.source)] < 0) starts[std::size_t(t.source)] = double(d);
    }
    return starts;
}

// Between whole multiples each screen pixel is as wide as the others within a quarter of a
// window pixel, with at most one mixed window pixel at an edge; at whole multiples none is mixed.
// (Nearest-neighbour at 1.46 times makes some pixels 1 wide and others 2.)
TEST(SharpScale, EveryPixelTheSameWidthWithAtMostOneMixedPixelAtAnEdge)
{
    for (int to : {640, 900, 934, 1000, 1280, 1440, 1920, 700}) {
        const std::vector<sharp_scale::Tap> taps = sharp_scale::Taps(640, to, true);
        const double width = to / 640.0;
        const std::vector<double> starts = Starts(taps, 640);
        for (int s = 1; s + 1 < 640; ++s) {
            ASSERT_GE(starts[std::size_t(s)], 0) << to << ": pixel " << s << " never shown";
            EXPECT_NEAR(starts[std::size_t(s) + 1] - starts[std::size_t(s)], width, 0.26) << to << ": pixel " << s;
        }
        for (std::size_t d = 1; d < taps.size(); ++d) {
            EXPECT_FALSE(taps[d].weight && taps[d - 1].weight && taps[d].source == taps[d - 1].source)
                << to << ": two mixed pixels side by side at " << d;
            EXPECT_LE(taps[d - 1].source, taps[d].source);
        }
        if (to % 640 == 0)
            for (std::size_t d = 0; d < taps.size(); ++d) {
                EXPECT_EQ(taps[d].weight, 0) << to;
                EXPECT_EQ(taps[d].source, int(d) / (to / 640)) << to;
            }
    }
}

TEST(SharpScale, FitFillsAt4To3OrTakesTheLargestWholeMultipleWithBorders)
{
    struct Case {
        int width, height;
        bool whole;
        sharp_scale::Box box;
    } cases[] = {
        {1440, 1080, false, {0, 0, 1440, 1080}},
        {1600, 1080, false, {80, 0, 1440, 1080}},
        {1440, 1200, false, {0, 60, 1440, 1080}},
        {1440, 1080, true, {80, 60, 1280, 960}},
        {700, 500, true, {30, 10, 640, 480}},
        {600, 450, true, {0, 0, 600, 450}},  // not even one whole multiple fits: the 4:3 box
    };
    for (const Case& c : cases) {
        sharp_scale::Box box = sharp_scale::Fit(c.width, c.height, c.whole);
        EXPECT_EQ(box.left, c.box.left) << c.width << "x" << c.height;
        EXPECT_EQ(box.top, c.box.top) << c.width << "x" << c.height;
        EXPECT_EQ(box.width, c.box.width) << c.width << "x" << c.height;
        EXPECT_EQ(box.height, c.box.height) << c.width << "x" << c.height;
    }
}

}  // namespace
