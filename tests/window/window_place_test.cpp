// Where the window opens, from the settings file and the screens' usable areas.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <vector>

#include "script_run.h"
#include "window_place.h"

namespace window_place {

// EXPECT_EQ on two Rects needs this, and it stands in Rect's own namespace so that gtest's
// templates find it by argument-dependent lookup.
bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// gtest prints a Rect through this when a comparison fails: {80, 60, 1440, 1080} reads
// 1440x1080+80+60, and a negative place keeps its sign after the plus, as in +-25.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

}  // namespace window_place

namespace {

using window_place::Place;
using window_place::Rect;

const Rect Main{0, 0, 1600, 1200};

// What the file says, read and placed on one 1600 × 1200 screen.
TEST(WindowPlace, FromTheSettingsFile)
{
    const std::string path = ScratchDir("window-place-file") + "/window";
    // A file counts whole or not at all: one bad or absent value, such as width=-5, fullscreen=2
    // or "50 px", drops the good ones beside it, and the first-start place is expected: nine
    // tenths of 1600 × 1200 is 1440 × 1080, centred at (80, 60). A well-formed place off the
    // screen keeps its size: 800 × 600 is centred at (400, 300).
    struct Case {
        const char* file;  // nullptr: none
        Rect expected;
        bool fullScreen;
    } cases[] = {
        {nullptr, {80, 60, 1440, 1080}, false},
        {"x=12\ny=oops\n", {80, 60, 1440, 1080}, false},
        {"\x01\x02\x03 binary", {80, 60, 1440, 1080}, false},
        {"x=100\ny=50\nwidth=-5\nheight=700\nfullscreen=0\n", {80, 60, 1440, 1080}, false},
        {"x=100\ny=50\nwidth=900\nheight=700\nfullscreen=2\n", {80, 60, 1440, 1080}, false},
        {"x=100\ny=50\nwidth=900\nheight=700\n", {80, 60, 1440, 1080}, false},
        {"x=100\ny=50 px\nwidth=900\nheight=700\nfullscreen=0\n", {80, 60, 1440, 1080}, false},
        {"x=5000\ny=-4000\nwidth=800\nheight=600\nfullscreen=0\n", {400, 300, 800, 600}, false},
        {"x=100\ny=50\nwidth=900\nheight=700\nfullscreen=0\n", {100, 50, 900, 700}, false},
        {"# kept\n\nx=30\ny=40\nwidth=700\nheight=500\nfullscreen=1\n", {30, 40, 700, 500}, true},
    };
    for (const Case& c : cases) {
        // The case without a file needs the path empty, whatever stood there before.
        std::remove(path.c_str());
        if (c.file) std::ofstream(path) << c.file;
        Place place = window_place::Choose(window_place::Load(path), {Main});
        EXPECT_EQ(place.window, c.expected) << (c.file ? c.file : "no file");
        EXPECT_EQ(place.fullScreen, c.fullScreen) << (c.file ? c.file : "no file");
    }
}

TEST(WindowPlace, SavedAndLoadedAgain)
{
    // Nothing here makes "folder", so Save has to create it.
    const std::string path = ScratchDir("window-place-save") + "/folder/window";
    window_place::Save(path, {{-20, 35, 800, 620}, true});
    std::optional<Place> loaded = window_place::Load(path);
    // Stops the test here if nothing was loaded, as the next lines dereference the optional.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->window, (Rect{-20, 35, 800, 620}));
    EXPECT_TRUE(loaded->fullScreen);
}

// The saved place against the screens there are now.
TEST(WindowPlace, ChosenForTheScreens)
{
    // The two screens stand side by side, sharing the edge x = 1920.
    const Rect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
    struct Case {
        const char* what;
        std::optional<Rect> saved;
        // The first is the main screen, so {right, left} centres on the right one: 1920 + (1280 -
        // 1152) / 2 = 1984.
        std::vector<Rect> screens;
        // On 1920 × 1080, nine tenths of the height gives 1296 × 972; twice 640 × 480 is within 5
        // % of it, so 1280 × 960 is expected. A window at x = 1856 shows 1920 - 1856 = 64 columns
        // and stays; at 1857 it shows 63 and is centred.
        Rect expected;
    } cases[] = {
        {"first start: the largest 4:3 size in nine tenths of the room, centred", std::nullopt, {{0, 0, 1600, 1200}},
         {80, 60, 1440, 1080}},
        {"first start: a whole multiple within 5 % of that", std::nullopt, {left}, {320, 60, 1280, 960}},
        {"first start on a laptop's usable area", std::nullopt, {{0, 0, 1366, 740}}, {239, 37, 888, 666}},
        {"first start on a screen narrower than the game", std::nullopt, {{0, 0, 600, 400}}, {0, -25, 600, 450}},
        {"first start: the main screen decides", std::nullopt, {right, left}, {1984, 80, 1152, 864}},
        {"first start without a screen known", std::nullopt, {}, {0, 0, 640, 480}},
        {"kept on the second screen", Rect{2000, 100, 900, 700}, {left, right}, {2000, 100, 900, 700}},
        {"larger than its screen: cut to it", Rect{2000, 0, 2000, 1500}, {left, right}, {2000, 0, 1280, 1024}},
        {"64 pixels on a screen are enough", Rect{1856, 1016, 800, 600}, {left}, {1856, 1016, 800, 600}},
        {"63 are not: centred on the main screen", Rect{1857, 1016, 800, 600}, {left}, {560, 240, 800, 600}},
        {"off every screen, larger than the main one", Rect{-9000, 0, 2500, 1500}, {left, right}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        std::optional<Place> saved;
        if (c.saved) saved = Place{*c.saved, false};
        EXPECT_EQ(window_place::Choose(saved, c.screens).window, c.expected) << c.what;
    }
}

}  // namespace
