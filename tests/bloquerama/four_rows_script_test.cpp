// Four rows at once, played from the menu: the test watches which piece
// comes (the game replays identically from the same script), plans where it
// goes with the game's own well, and listens to the speaker.
#include <cctype>
#include <cstring>
#include <fstream>

#include "band_limited_steps.h"
#include "fixture.h"
#include "installed_set.h"
#include "script_run.h"
#include "tone_analysis.h"
#include "well_planner.h"

using namespace bloquerama;

namespace {

// Key presses in bursts the 15-key buffer can hold.
std::string Bursts(const std::string& presses)
{
    std::string s;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        s += presses[i] == ' ' ? "key Space\n" : std::string("key ") + char(std::toupper(presses[i])) + "\n";
        if (i % 10 == 9) s += "wait 5\n";
    }
    return s + "wait 5\n";
}

// Never anything in column 10, kept free for a standing straight. Holes cost most,
// then narrow gaps that only a straight could fill, then height.
int Cost()
{
    using well_planner::ColumnHeight;
    if (ColumnHeight(10) > 0) return -1;
    int holes = 0, total = 0, highest = 0, bumps = 0, gaps = 0;
    for (int c = 1; c <= 9; ++c) {
        int height = ColumnHeight(c);
        for (int r = 1; r < height; ++r) holes += well[c][r] == EmptyCell;
        total += height;
        highest = std::max(highest, height);
        int left = c == 1 ? 99 : ColumnHeight(c - 1);
        int right = c == 9 ? 99 : ColumnHeight(c + 1);
        int depth = std::min(left, right) - height;
        if (depth >= 2) gaps += depth * depth;
        if (c > 1) bumps += std::abs(height - ColumnHeight(c - 1));
    }
    return holes * 1000 + gaps * 30 + highest * 10 + total + bumps * 3;
}

const well_planner::Aim FourRows{Cost, 4};

// The speaker's changes as the sound log gives them: (ms, Hz).
std::vector<std::pair<long, int>> SoundLog(const std::string& path)
{
    std::vector<std::pair<long, int>> log;
    std::ifstream in(path);
    long ms;
    int hz;
    while (in >> ms >> hz) log.push_back({ms, hz});
    return log;
}

}  // namespace

TEST_F(BloqueramaTest, FourRowsSoundTheRemovalsAndTheCelebration)
{
    const std::string dir = FreshGameDir("bloquerama_four_rows");
    const std::string options = "--clock \"1994-06-11 10:00:00\"";
    std::string script = "wait 200\nkey B\nwait 300\ntype Eva\nkey Enter\nwait 100\n";
    ResetWell();
    bool fourRows = false;
    for (int n = 0; n < 80 && !fourRows; ++n) {
        ScriptResult run = RunScript(dir, script + "shot spawn.png\n", options);
        ASSERT_EQ(run.exitCode, 124) << run.output;
        // The centre cell of the piece that has just come in shows its colour.
        Png shot = ReadPng(dir + "/spawn.png");
        int kind = shot.ColourAt(SpawnX + 7, SpawnY + 7);
        int nextKind = shot.ColourAt(PreviewX + 7, PreviewY + 7);
        ASSERT_GE(kind, 1) << "piece " << n;
        ASSERT_LE(kind, 7) << "piece " << n;
        const well_planner::Placement plan = well_planner::Best(kind, nextKind, FourRows);
        ASSERT_TRUE(plan.possible) << "no place for piece " << n;
        well_planner::Place(plan, kind, FourRows);  // keeps the planned well in step with the game's
        script += Bursts(well_planner::Presses(plan));
        fourRows = plan.rows == 4;
        script += fourRows ? "wait 1500\n" : "wait 100\n";
    }
    ASSERT_TRUE(fourRows) << "no four rows in 80 pieces";

    ScriptResult run = RunScript(dir, script + "shot after.png\n",
                                 options + " --sound-log sound.txt --sound-wav sound.wav --speaker raw");
    ASSERT_EQ(run.exitCode, 124) << run.output;
    std::vector<std::pair<long, int>> log = SoundLog(dir + "/sound.txt");
    std::vector<int> tones;
    for (auto [ms, hz] : log) tones.push_back(hz);
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {1400, 800, 0});
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {500, 0, 500, 0, 500, 0, 1000, 0, 800, 0});
    EXPECT_EQ(tones, expected);
    // 1400 Hz for 25 ms, 800 Hz for 30 ms; every celebration tone 25 ms.
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i].second == 0) continue;
        long length = log[i + 1].first - log[i].first;
        EXPECT_EQ(length, log[i].second == 800 && i < 12 ? 30 : 25) << "tone " << i << " of " << log[i].second;
    }
    // The sound file has each row's two tones at the timer's pitches (1400.45 and 800.26 Hz).
    int rate = 0;
    const std::vector<float> wave = ReadWav(dir + "/sound.wav", rate);
    ASSERT_EQ(rate, 44100);
    auto sample = [&](long ms) { return std::size_t(ms * rate / 1000 + BandLimitedSteps::Delay); };
    for (std::size_t i = 0; i + 2 < 12 && i + 2 < log.size(); i += 3) {
        ASSERT_GT(wave.size(), sample(log[i + 2].first));
        const std::size_t high = sample(log[i].first + 3), low = sample(log[i + 1].first + 2);
        EXPECT_NEAR(PitchOf(wave, high, sample(log[i].first + 24) - high, rate, 1400), machine::SpeakerPitch(1400), 0.05);
        EXPECT_NEAR(PitchOf(wave, low, sample(log[i + 1].first + 27) - low, rate, 800), machine::SpeakerPitch(800), 0.05);
    }
    // The four rows are gone: the bottom row holds only what lay above them.
    Png after = ReadPng(dir + "/after.png");
    int filled = 0;
    for (int c = 1; c <= 10; ++c) filled += after.ColourAt(CellX(c) + 7, CellY(1) + 7) != 0;
    EXPECT_LT(filled, 10);
}
