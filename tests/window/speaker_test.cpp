// The window's sound as the player hears it: SDL's disk audio driver records what the
// window plays while Bloquerama removes a row, which the test plays in the real window,
// planning each piece on the game's own well from what the window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_screen.h"
#include "graphics.h"
#include "machine.h"
#include "real_window.h"
#include "script_run.h"
#include "tone_analysis.h"
#include "well.h"
#include "well_planner.h"

namespace {

using namespace bloquerama;

// Covered holes cost most, then height and an uneven surface: a well kept low and
// flat, where some row always comes to be filled.
int Cost()
{
    int cost = 0;
    for (int c = 1; c <= 10; ++c) {
        const int height = well_planner::ColumnHeight(c);
        for (int r = 1; r < height; ++r)
            if (well[c][r] == EmptyCell) cost += 100;
        cost += 5 * height;
        if (c > 1) cost += 2 * std::abs(height - well_planner::ColumnHeight(c - 1));
    }
    return cost;
}

const well_planner::Aim AnyRow{Cost, 1};

class WindowSpeaker : public RealWindow {
protected:
    // The game's well moves its pieces by drawing them: plain squares stand for its cells.
    void SetUp() override
    {
        RealWindow::SetUp();
        machine::Reset();
        for (int i = 0; i < CellImageCount; ++i) {
            setfillstyle(SolidFill, i);
            bar(0, 0, 14, 14);
            cells_[std::size_t(i)].resize(imagesize(0, 0, 14, 14));
            getimage(0, 0, 14, 14, cells_[std::size_t(i)].data());
            cellImages[i] = cells_[std::size_t(i)].data();
        }
        ResetWell();
    }
    void TearDown() override
    {
        for (void*& image : cellImages) image = nullptr;
        RealWindow::TearDown();
    }

    int CellColour(const Image& image, int column, int row) const
    {
        return image.ColourAt(image.window.X(CellX(column) + 7), image.window.Y(CellY(row) + 7));
    }
    // The colour of the piece falling high in the well (a kind, 1 to 7), 0 while there is none.
    int FallingKind(const Image& image) const
    {
        for (int r = TopRow; r >= 12; --r)
            for (int c = 1; c <= 10; ++c)
                if (int colour = CellColour(image, c, r); colour > 0) return colour;
        return 0;
    }
    // The cells filled in the well's lower rows (1 to 11, below where the pieces come in).
    int FilledShown(const Image& image) const
    {
        int filled = 0;
        for (int r = 1; r < 12; ++r)
            for (int c = 1; c <= 10; ++c) filled += CellColour(image, c, r) > 0;
        return filled;
    }
    // The plan's well made what the window shows: its lower rows as shown, the rest empty.
    void PlanFrom(const Image& image) const
    {
        for (int c = 1; c <= 10; ++c)
            for (int r = 1; r <= TopRow; ++r)
                well[c][r] = r < 12 && CellColour(image, c, r) > 0 ? uint8_t(CellColour(image, c, r)) : EmptyCell;
    }
    // The well's lower rows shown as the plan has them, cell for cell.
    bool ShowsThePlan(const Image& image) const
    {
        for (int r = 1; r < 12; ++r)
            for (int c = 1; c <= 10; ++c)
                if ((CellColour(image, c, r) > 0) != (well[c][r] != EmptyCell)) return false;
        return true;
    }
    static int FilledPlanned()
    {
        int filled = 0;
        for (int r = 1; r < 12; ++r)
            for (int c = 1; c <= 10; ++c) filled += well[c][r] != EmptyCell;
        return filled;
    }

private:
    std::vector<uint8_t> cells_[CellImageCount];
};

// While Bloquerama removes a row the window plays 1400 Hz for 25 ms, then 800 Hz for
// 30 ms, at the timer's pitches (1400.45 and 800.26 Hz), through the cone: its 4.5 kHz
// low-pass leaves the fifth harmonic (7 kHz) well under the raw wave's fifth of the tone.
TEST_F(WindowSpeaker, ARowRemovedSoundsItsTwoTonesAtTheTimersPitchesThroughTheCone)
{
    const std::string sound = dir + "/sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    // No window manager gives the window the focus: the game plays on without it.
    std::filesystem::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "pause=0\n";
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Shell("xdotool key --window " + window + " b");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return !MenuShown(image); })) << "no name entry";
    Shell("xdotool type --window " + window + " --delay 30 Eva && xdotool key --window " + window + " Return");

    ResetWell();
    int kind = 0, nextKind = 0;
    ASSERT_TRUE(WaitForPicture([&](const Image& image) {
        kind = FallingKind(image);
        nextKind = image.ColourAt(image.window.X(PreviewX + 7), image.window.Y(PreviewY + 7));
        return kind > 0 && nextKind > 0;
    })) << "no piece falls";
    bool cleared = false;
    for (int n = 0; n < 30 && !cleared; ++n) {
        const well_planner::Placement p = well_planner::Best(kind, nextKind, AnyRow);
        ASSERT_TRUE(p.possible) << "no place for piece " << n;
        // Gravity may take some rows while the keys come: the drops left over fall to the
        // next piece, high in the well.
        std::string keys;
        for (char press : well_planner::Presses(p))
            keys += press == ' ' ? " space" : std::string(" ") + press;
        const int filledBefore = FilledPlanned();
        well_planner::Place(p, kind, AnyRow);
        const int filledPlanned = FilledPlanned();
        Shell("xdotool key --window " + window + " --delay 25" + keys);
        // The piece has landed once the next one falls high in the well and the rows below
        // hold its four cells more, less ten for each row removed. On a busy machine the
        // keys may come late and the piece land elsewhere: the plan goes on from the well shown.
        int rows = -1;
        ASSERT_TRUE(WaitForPicture([&](const Image& image) {
            kind = FallingKind(image);
            nextKind = image.ColourAt(image.window.X(PreviewX + 7), image.window.Y(PreviewY + 7));
            if (kind <= 0 || nextKind <= 0) return false;
            const int filled = FilledShown(image);
            if (filled == filledPlanned && ShowsThePlan(image)) {
                rows = p.rows;
                return true;
            }
            for (rows = 0; rows <= 4; ++rows)
                if (filled == filledBefore + 4 - 10 * rows) break;
            if (rows > 4) return false;
            std::printf("piece %d landed elsewhere: planned on from the well shown\n", n);
            PlanFrom(image);
            return true;
        })) << "piece " << n << " did not land";
        cleared = rows > 0;
    }
    ASSERT_TRUE(cleared) << "no row in 30 pieces";

    // The disk driver writes the window's samples (32-bit floats) as they are played.
    std::vector<float> wave;
    std::size_t first = 0;
    const int rate = 44100;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<uint8_t> bytes = ReadBytes(sound);
        wave.resize(bytes.size() / 4);
        if (!wave.empty()) std::memcpy(wave.data(), bytes.data(), wave.size() * 4);
        for (first = 0; first < wave.size() && std::fabs(wave[first]) < 1e-4f; ++first) {}
        return first + std::size_t(rate) / 10 < wave.size();
    })) << "no sound";
    auto at = [&](double ms) { return first + std::size_t(ms * rate / 1000); };
    const std::size_t high = at(4), highCount = at(22) - high, low = at(31), lowCount = at(52) - low;
    const double highPitch = PitchOf(wave, high, highCount, rate, 1400);
    EXPECT_NEAR(highPitch, machine::SpeakerPitch(1400), 0.05);
    EXPECT_NEAR(PitchOf(wave, low, lowCount, rate, 800), machine::SpeakerPitch(800), 0.05);
    const double fifth = 10 * std::log10(PowerAt(wave, high, highCount, rate, 5 * highPitch) /
                                         PowerAt(wave, high, highCount, rate, highPitch));
    EXPECT_GT(fifth, -26) << "the fifth harmonic against the tone";
    EXPECT_LT(fifth, -19) << "the fifth harmonic against the tone (the raw wave's is -14 dB)";
    CloseWindow();
}

}  // namespace
