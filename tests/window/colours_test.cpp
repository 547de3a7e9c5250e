// The colours the hosts show: the 1994 palette by default, and for each kind of
// colour blindness a palette in which Mabo's ball colours and Bloquerama's block
// colours stay apart as that player sees them, every screen as readable as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colour_difference.h"
#include "graphics.h"
#include "palettes.h"
#include "real_window.h"
#include "script_run.h"
#include "window_settings.h"

namespace {

using colour_difference::Ciede2000;
using colour_difference::Lab;
using colour_difference::Sight;
using palettes::Vision;

// Sharma, Wu and Dalal (2005), table 1: the 34 pairs and their CIEDE2000 differences.
TEST(ColourDifference, Ciede2000GivesThePublishedTestPairs)
{
    struct Pair {
        Lab one, other;
        double difference;
    } pairs[] = {
        {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
        {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
        {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
        {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
        {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
        {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
        {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
        {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
        {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
        {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
        {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
        {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
        {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
        {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
        {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
        {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
        {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
        {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
        {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
        {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
        {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
        {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
        {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
        {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(Ciede2000(p.one, p.other), p.difference, 1e-4) << p.one.L << " " << p.one.a << " " << p.one.b;
        EXPECT_NEAR(Ciede2000(p.other, p.one), p.difference, 1e-4);
    }
}

// Mabo's seven ball colours (cell values 2 to 8) and Bloquerama's seven block colours.
const std::vector<int> MaboBalls = {LightBlue, LightGreen, LightCyan, LightRed, White, Yellow, LightGray};
const std::vector<int> BloqueramaBlocks = {Blue, Green, Cyan, Red, Magenta, Brown, LightGray};
const char* const ColourNames[16] = {"Black",    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",
                                     "Brown",    "LightGray", "DarkGray",   "LightBlue", "LightGreen", "LightCyan",
                                     "LightRed", "LightMagenta", "Yellow",  "White"};

struct Closest {
    double difference = 1e9;
    int one = 0, other = 0;
};

// The closest two of the colours as someone with that sight sees them in the palette.
Closest ClosestPair(const uint32_t* palette, const std::vector<int>& colours, Sight sight)
{
    Closest closest;
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            const double d = Ciede2000(colour_difference::Seen(palette[colours[i]], sight),
                                       colour_difference::Seen(palette[colours[j]], sight));
            if (d < closest.difference) closest = {d, colours[i], colours[j]};
        }
    return closest;
}

// The 1994 colours, as the three simulations see Mabo's balls: the pairs they confuse.
TEST(Colours, The1994BallsAsEachSimulationSeesThem)
{
    struct Case {
        Sight sight;
        double difference;
        int one, other;
    } cases[] = {
        {Sight::Normal, 20.0, LightGray, White},
        {Sight::Protanopia, 3.8, LightGreen, Yellow},
        {Sight::Deuteranopia, 8.1, LightGreen, Yellow},
        {Sight::Tritanopia, 8.4, LightGreen, LightCyan},
    };
    for (const Case& c : cases) {
        const Closest closest = ClosestPair(DefaultPalette, MaboBalls, c.sight);
        EXPECT_NEAR(closest.difference, c.difference, 0.05) << int(c.sight);
        EXPECT_EQ(std::min(closest.one, closest.other), std::min(c.one, c.other)) << int(c.sight);
        EXPECT_EQ(std::max(closest.one, closest.other), std::max(c.one, c.other)) << int(c.sight);
    }
    EXPECT_TRUE(std::equal(DefaultPalette, DefaultPalette + 16, palettes::Colours(Vision::Usual)));
}

// Each palette for a kind of colour blindness, as that sight sees it: every two of Mabo's
// balls and of Bloquerama's blocks at least 20 apart; every colour about as light as in
// 1994 (what is read by its lightness against what is behind it reads as before), and
// Bloquerama's bright bevel edges brighter than their faces.
TEST(Colours, EachPaletteKeepsTheBallsAndBlocksApartForItsSight)
{
    const std::pair<Vision, Sight> cases[] = {
        {Vision::Protanopia, Sight::Protanopia},
        {Vision::Deuteranopia, Sight::Deuteranopia},
        {Vision::Tritanopia, Sight::Tritanopia},
    };
    for (const auto& [vision, sight] : cases) {
        SCOPED_TRACE(palettes::Name(vision));
        const uint32_t* palette = palettes::Colours(vision);
        for (const auto& [name, colours] : {std::pair{"Mabo", MaboBalls}, std::pair{"Bloquerama", BloqueramaBlocks}}) {
            const Closest before = ClosestPair(DefaultPalette, colours, sight);
            const Closest after = ClosestPair(palette, colours, sight);
            std::printf("%s, %s: closest %s and %s %.1f in 1994's colours, %s and %s %.1f in its own\n",
                        palettes::Name(vision).c_str(), name, ColourNames[before.one], ColourNames[before.other],
                        before.difference, ColourNames[after.one], ColourNames[after.other], after.difference);
            EXPECT_GE(after.difference, 20.0)
                << name << ": " << ColourNames[after.one] << " and " << ColourNames[after.other];
        }
        for (int colour = 0; colour < 16; ++colour) {
            const double lightness = colour_difference::Seen(palette[colour], sight).L;
            EXPECT_NEAR(lightness, colour_difference::FromRgb(DefaultPalette[colour]).L, 15) << ColourNames[colour];
        }
        for (int face : BloqueramaBlocks) {
            const int bright = face == LightGray ? White : face + 8;
            EXPECT_GT(colour_difference::Seen(palette[bright], sight).L, colour_difference::Seen(palette[face], sight).L + 10)
                << ColourNames[face];
        }
        EXPECT_EQ(palette[Black], DefaultPalette[Black]);
        EXPECT_EQ(palette[White], DefaultPalette[White]);
    }
}

// The window's setting: the 1994 colours unless the file names another palette, kept through a save.
TEST(WindowSettings, TheColoursAre1994sUnlessTheFileNamesAPalette)
{
    const std::string path = ScratchDir("window-settings-colours") + "/settings";
    const std::pair<const char*, Vision> cases[] = {
        {"", Vision::Usual},
        {"colours=protanopia\n", Vision::Protanopia},
        {"colours=deuteranopia\n", Vision::Deuteranopia},
        {"colours=tritanopia\n", Vision::Tritanopia},
        {"colours=1994\n", Vision::Usual},
        {"colours=Protanopia\ncolours=\n", Vision::Usual},
        {"colours=tritanopia\ncolours=grey\n", Vision::Tritanopia},
    };
    for (const auto& [file, vision] : cases) {
        std::ofstream(path) << file;
        window_settings::Settings s = window_settings::Load(path);
        EXPECT_EQ(s.colours, vision) << file;
        window_settings::Save(path, s);
        EXPECT_EQ(window_settings::Load(path).colours, vision) << file;
    }
}

// The window shows the palette its settings name: the menu's grey plate in the
// palette's grey, the black behind it black; F12's screenshot is in it too.
TEST_F(RealWindow, TheWindowShowsThePaletteItsSettingsName)
{
    std::filesystem::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "colours=protanopia\n";
    const uint32_t* palette = palettes::Colours(Vision::Protanopia);
    ASSERT_NE(palette[LightGray], DefaultPalette[LightGray]);
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) {
        return Pixel(image, 130, 30) == palette[LightGray] && Pixel(image, 600, 300) == palette[Black];
    })) << "the menu is not in the palette's colours";
    Shell("xdotool key --window " + window + " F12");
    std::string written;
    ASSERT_TRUE(WaitFor([&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/Pictures/TRIQUEL", error))
            if (entry.path().extension() == ".png") written = entry.path().string();
        return !written.empty();
    })) << "no screenshot";
    ASSERT_TRUE(WaitFor([&] { return WindowName().find("captura en") != std::string::npos; }));
    const Png shot = ReadPng(written);
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(shot.At(130, 30), palette[LightGray]);
    CloseWindow();
}

}  // namespace
