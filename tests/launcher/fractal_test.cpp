/*
 * Checks the fractal drawn behind the menu: the weighted choice of a map, the colour of a point,
 * the unplotted first steps and the loading of the table. A table comes either from
 * SetFractalTable, with made-up rows, or from LoadFractalTable, which reads the installed file.
 * RestartFractal then begins a new run, and each PlotFractalPoint call advances it by one step.
 * Table, run and screen are shared state, so the drawing tests reset the machine and open graphics
 * mode first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "console.h"
#include "fractal.h"
#include "game_dir.h"
#include "graphics.h"
#include "machine.h"
#include "pixels.h"
#include "text_table.h"

namespace {

std::array<FractalMap, FractalRows> TableWithP(std::initializer_list<double> ps)
{
    // Zeroed first, so the rows after the given ones have p = 0 and add nothing to the bounds.
    std::array<FractalMap, FractalRows> t{};
    int k = 0;
    for (double p : ps) t[k++].p = p;
    return t;
}

TEST(FractalRowChoice, TakesTheFirstRowWhoseRoundedBoundExceedsTheDraw)
{
    // The bound is 65535, just above 65534, the largest draw tried here. Rows are numbered from 1.
    SetFractalTable(TableWithP({1.0}));
    for (int32_t r : {0, 1, 32767, 65534}) EXPECT_EQ(ChooseFractalRow(r), 1) << r;

    // Row 1's bound is Round(0.5 × 65535) = Round(32767.5) = 32768.
    SetFractalTable(TableWithP({0.5, 0.5}));
    EXPECT_EQ(ChooseFractalRow(0), 1);
    EXPECT_EQ(ChooseFractalRow(32767), 1);
    EXPECT_EQ(ChooseFractalRow(32768), 2);
    EXPECT_EQ(ChooseFractalRow(65534), 2);

    // Rows with p = 0 are never chosen.
    SetFractalTable(TableWithP({0.0, 0.25, 0.0, 0.75}));
    // Row 1's bound is 0, and a draw of 0 does not lie below it. Row 2's is Round(0.25 × 65535) =
    // Round(16383.75) = 16384, so 16383 still falls to row 2 and 16384 goes on.
    EXPECT_EQ(ChooseFractalRow(0), 2);
    EXPECT_EQ(ChooseFractalRow(16383), 2);
    EXPECT_EQ(ChooseFractalRow(16384), 4);
}

TEST(FractalRowChoice, NeverGoesPastTheLastRow)
{
    // The bounds stop at about 0.2 × 65535 = 13107, far below the draw, so the search has to end
    // at the last row by itself.
    SetFractalTable(TableWithP({0.1, 0.1}));
    EXPECT_EQ(ChooseFractalRow(65534), FractalRows);
    SetFractalTable(TableWithP({}));
    EXPECT_EQ(ChooseFractalRow(0), FractalRows);
}

TEST(FractalColour, YellowWithinOneOfTheMiddleHeight)
{
    EXPECT_EQ(FractalColour(1.5), Yellow);
    EXPECT_EQ(FractalColour(3.5), Yellow);
    EXPECT_EQ(FractalColour(2.5), Yellow);
    // nextafter gives the closest double outside the band, which shows that both ends, 1.5 and
    // 3.5, belong to it.
    EXPECT_EQ(FractalColour(std::nextafter(1.5, 0.0)), Red);
    EXPECT_EQ(FractalColour(std::nextafter(3.5, 9.0)), Red);
    EXPECT_EQ(FractalColour(-4.0), Red);
}

TEST(FractalSteps, TheFirstHundredStepsAfterARestartPlotNothing)
{
    machine::Reset();
    int driver = VGA, mode = VGAHi;
    initgraph(driver, mode, "");
    // One map onto the fixed point (0, 2): plotted yellow at the top of the arch.
    std::array<FractalMap, FractalRows> t{};
    // With the other coefficients at 0, each step lands on (0, 2) wherever it started, and p = 1
    // makes this row the one chosen. Height 2 lies in the yellow band.
    t[0] = {0, 0, 0, 0, 0, 2, 1.0};
    SetFractalTable(t);
    RestartFractal();
    for (int i = 0; i < 100; ++i) PlotFractalPoint();
    EXPECT_EQ(CountOnScreen(Yellow), 0);
    PlotFractalPoint();
    // Angle π/2: X = 0, Y = Round(20 × 11) = 220.
    EXPECT_EQ(getpixel(320, 180), Yellow);
    EXPECT_EQ(CountOnScreen(Yellow), 1);
}

TEST(FractalTable, TheInstalledTableHasTwentyOneMapsThatSumToOne)
{
    std::string dir = FreshGameDir("fractal_table");
    std::vector<uint8_t> bytes = ReadBytes(InstalledPath(dir, 3));
    // 21 rows of 42 bytes, each row seven 6-byte reals; p is the seventh and so starts at byte 36.
    ASSERT_EQ(bytes.size(), 882u);
    double sum = 0;
    for (int k = 0; k < FractalRows; ++k) {
        double p = Real6ToDouble(&bytes[42 * k + 36]);
        EXPECT_GT(p, 0.0) << "row " << k + 1;
        sum += p;
    }
    // The stored reals are rounded, so their sum may miss 1 by a little.
    EXPECT_NEAR(sum, 1.0, 1e-9);
}

TEST(FractalTable, LoadsAndGrowsInBothColours)
{
    std::string dir = FreshGameDir("fractal_grows");
    auto previous = std::filesystem::current_path();
    // The table is looked up from the current directory, which belongs to the whole process and is
    // put back afterwards for the other tests.
    std::filesystem::current_path(dir);
    machine::Reset();
    machine::CatchHalts(true);
    RebuildTextTable();
    LoadFractalTable();
    int driver = VGA, mode = VGAHi;
    initgraph(driver, mode, "");
    // A fixed seed makes the run draw the same points each time, so the pixel counts below are
    // repeatable.
    RandSeed = 1994;
    RestartFractal();
    for (int i = 0; i < 20000; ++i) PlotFractalPoint();
    std::filesystem::current_path(previous);
    EXPECT_GT(CountOnScreen(Red), 2000);
    EXPECT_GT(CountOnScreen(Yellow), 2000);
    // Behind the menu's top buttons and the centre button, nothing is drawn.
    for (int y = 17; y <= 103; ++y) EXPECT_EQ(getpixel(195, y), Black);
    for (int y = 257; y <= 328; ++y) EXPECT_EQ(getpixel(320, y), Black);
}

TEST(FractalTable, AShortTableFileIsARuntimeError)
{
    std::string dir = FreshGameDir("fractal_short");
    std::vector<uint8_t> bytes = ReadBytes(InstalledPath(dir, 3));
    // One byte less than the 882 of a full table, so only the very last value is cut short.
    bytes.resize(881);
    WriteBytes(InstalledPath(dir, 3), bytes);
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    machine::Reset();
    machine::CatchHalts(true);
    RebuildTextTable();
    int code = 0;
    try {
        LoadFractalTable();
    } catch (const machine::ProgramEnded& e) {
        code = e.code;
    }
    // Reached after the exception as well, because the catch above has already taken it.
    std::filesystem::current_path(previous);
    EXPECT_EQ(code, 100);
}

}  // namespace
