// The window's sound around a pause, a mute and a frame loop held back, heard through
// SDL's disk audio driver (sound_tap->h) with the raw speaker, whose tone is a square
// wave of a known level: a tone is never cut, only eased out and in, and what a pause
// or a stall holds back sounds afterwards. Also the controller pulled out on
// Dinamitorio's board, which pauses the game like the focus's loss.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "machine.h"
#include "real_window.h"
#include "script_run.h"
#include "sound_tap.h"
#include "speaker_wave.h"
#include "window_host.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr int Rate = 44100;  // the disk driver's, as the window asks
const float Level = [] {     // the raw wave's level at the usual volume
    SpeakerWave wave;
    wave.SetModel(speaker_model::Model::Raw);
    wave.Change(0, 1000);
    std::vector<float> out;
    wave.Render(20000, out);
    return std::fabs(out.back());
}();

bool Silent(float sample) { return std::fabs(sample) < 1e-6f; }

// A stretch of samples that sound, [from, to).
struct Stretch {
    std::size_t from, to;
};
// What sounds, in the stretches between at least a millisecond of silence.
std::vector<Stretch> Stretches(const std::vector<float>& samples)
{
    std::vector<Stretch> runs;
    const std::size_t gap = Rate / 1000;
    std::size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && Silent(samples[i])) ++i;
        if (i == samples.size()) break;
        std::size_t end = i, quiet = 0;
        for (std::size_t j = i; j < samples.size() && quiet < gap; ++j) {
            quiet = Silent(samples[j]) ? quiet + 1 : 0;
            if (quiet == 0) end = j + 1;
        }
        runs.push_back({i, end});
        i = end;
    }
    return runs;
}

// Milliseconds of samples at more than half the tone's level.
double LoudMs(const std::vector<float>& samples)
{
    return 1000.0 * double(std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > Level / 2; })) /
           Rate;
}

// Every stretch of sound eases in and out: the half millisecond at each of its ends
// stays under a third of the tone's level (a cut would be at the full level there).
void ExpectEasedEdges(const std::vector<float>& samples)
{
    const std::size_t edge = Rate / 2000;
    for (const Stretch& run : Stretches(samples)) {
        if (run.to - run.from < 4 * edge) continue;  // a last buffer's dregs
        float in = 0, out = 0;
        for (std::size_t i = 0; i < edge; ++i) {
            in = std::max(in, std::fabs(samples[run.from + i]));
            out = std::max(out, std::fabs(samples[run.to - 1 - i]));
        }
        EXPECT_LT(in, Level / 3) << "cut in at " << 1000.0 * double(run.from) / Rate << " ms";
        EXPECT_LT(out, Level / 3) << "cut off at " << 1000.0 * double(run.to) / Rate << " ms";
    }
}

// The first sample louder than half the tone's level, or the end.
std::size_t FirstLoud(const std::vector<float>& samples)
{
    return std::size_t(std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > Level / 2; }) -
                       samples.begin());
}

class PauseSound : public RealWindow {
protected:
    void SetUp() override
    {
        RealWindow::SetUp();
        tap = std::make_unique<SoundTap>(dir + "-sound.fifo");
        fs::create_directories(config + "/triquel");
        std::ofstream(config + "/triquel/settings") << "speaker=raw\n";
    }
    void TearDown() override
    {
        if (program > 0) kill(program, SIGKILL);  // the tap's reader then sees the end
        if (other > 0) {
            kill(other, SIGTERM);
            waitpid(other, nullptr, 0);
            other = -1;
        }
        RealWindow::TearDown();
        tap.reset();
    }

    // Another program's window, which takes the focus from ours.
    void StartOtherWindow()
    {
        other = fork();
        if (other == 0) {
            execlp("xlogo", "xlogo", "-geometry", "60x60+1530+1130", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(WaitFor([] { return !Shell("xdotool search --name '^xlogo$'").empty(); })) << "no other window";
        otherWindow = Shell("xdotool search --name '^xlogo$' | head -1");
    }

    // The installation message's tone, 30 Hz for a second from the start: the program
    // is started without its fractal table, and the tap waits for the tone's first loud sample.
    Clock::time_point StartWithTheTone()
    {
        std::remove((dir + "/FRACTAL.DAT").c_str());
        StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL");
        Clock::time_point heard{};
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<float> samples = tap->Samples();
            const std::size_t first = FirstLoud(samples);
            if (first == samples.size()) return false;
            heard = tap->ArrivalOf(first);
            return true;
        })) << "no tone";
        return heard;
    }

    // The samples once the program has ended with the installation message's code.
    std::vector<float> SoundOfTheEnd()
    {
        EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 4);
        return tap->Samples();
    }

    std::unique_ptr<SoundTap> tap;
    pid_t other = -1;
    std::string otherWindow;
};

// The window left 0.4 s into a tone of a second and back a second later: the tone eases
// out at the pause and in again after it, and sounds its whole second.
TEST_F(PauseSound, AToneLeftMidwaySoundsItsRestAfterThePause)
{
    StartWindowManager();
    StartOtherWindow();
    if (HasFatalFailure()) return;
    const Clock::time_point heard = StartWithTheTone();
    Shell("xdotool windowactivate --sync " + window);
    std::this_thread::sleep_until(heard + milliseconds(400));
    Shell("xdotool windowactivate --sync " + otherWindow);
    ASSERT_TRUE(WaitFor([&] { return WindowName().rfind("TRIQUEL (en pausa", 0) == 0; })) << WindowName();
    ASSERT_LT(Clock::now(), heard + milliseconds(900)) << "the pause came too late to fall inside the tone";
    std::this_thread::sleep_for(milliseconds(1000));
    Shell("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(WaitFor([&] { return WindowName().find("pausa") == std::string::npos; })) << WindowName();

    const std::vector<float> samples = SoundOfTheEnd();
    const std::vector<Stretch> runs = Stretches(samples);
    std::printf("the tone sounded %.1f ms of its 1000\n", LoudMs(samples));
    EXPECT_NEAR(LoudMs(samples), 1000, 12) << "the tone's length, pause left out";
    EXPECT_GE(runs.size(), 2u) << "the pause made no silence in the tone";
    ExpectEasedEdges(samples);
}

// F8 0.4 s into a tone of a second: the tone eases out within a few device buffers of
// the title's "sin sonido", not at the end of the wait.
TEST_F(PauseSound, MuteSilencesAToneWithinADeviceBuffer)
{
    const Clock::time_point heard = StartWithTheTone();
    std::this_thread::sleep_until(heard + milliseconds(400));
    Shell("xdotool key --window " + window + " F8");
    ASSERT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL: sin sonido"; })) << WindowName();
    const Clock::time_point muted = Clock::now();
    ASSERT_LT(muted, heard + milliseconds(800)) << "the title took too long to say it: the tone was nearly over";

    const std::vector<float> samples = SoundOfTheEnd();
    const double before = double(std::chrono::duration_cast<milliseconds>(muted - heard).count());
    // The sample heard first may have come up to a device buffer before its read, and
    // the device may hold a buffer or two already filled.
    std::printf("the tone sounded %.1f ms, muted %.0f ms after it was first heard\n", LoudMs(samples), before);
    EXPECT_LT(LoudMs(samples), before + 150) << "the tone sounded on after the mute";
    EXPECT_GT(LoudMs(samples), 300) << "the tone was not heard before the mute";
    ExpectEasedEdges(samples);
}

// Paused in the background and silent, the window rests its sound device (SDL's thread
// no longer feeds it silence); back in focus the device plays again, and the
// information box's beep is heard.
TEST_F(PauseSound, TheDeviceRestsWhilePausedAndSilent)
{
    StartWindowManager();
    StartOtherWindow();
    if (HasFatalFailure()) return;
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL");
    ASSERT_TRUE(WaitForPicture([](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Shell("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(WaitFor([&] { return tap->Held(); })) << "no sound device";
    auto audioThreads = [&] {
        int threads = 0;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(program) + "/task"))
            threads += ReadText(task.path().string() + "/comm").rfind("SDLAudio", 0) == 0;
        return threads;
    };
    EXPECT_EQ(audioThreads(), 1);

    Shell("xdotool windowactivate --sync " + otherWindow);
    ASSERT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (en pausa)"; })) << WindowName();
    EXPECT_TRUE(WaitFor([&] { return !tap->Held(); }, std::chrono::seconds(10))) << "the device still plays";
    EXPECT_EQ(audioThreads(), 0);

    Shell("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL"; })) << WindowName();
    EXPECT_TRUE(WaitFor([&] { return tap->Held(); }, std::chrono::seconds(10))) << "the device did not open again";
    const std::size_t back = tap->Samples().size();
    Shell("xdotool key --window " + window + " s");  // the information box beeps
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<float> samples = tap->Samples();
        return FirstLoud(samples) < samples.size() && FirstLoud(samples) >= back;
    })) << "no beep after the pause";
    CloseWindow();
}

// The frame loop held back mid-tone for a quarter of a second, as a loaded machine can
// hold it: the host in this process, driven as the machine drives it while a game sounds
// a tone through a long drawing. The queue runs dry, so a gap cannot be avoided: the
// tone eases out at its last sample and in again once the queue holds its lead, and
// goes on where it stood, no sample lost or sounded twice. A stall of 30 ms before it,
// well within the lead, leaves no gap.
TEST_F(PauseSound, AFrameLoopHeldBackMidToneEasesOutAndGoesOnWhereItStood)
{
    machine::Reset();
    WindowHost host;
    ASSERT_TRUE(host.Open(true));
    constexpr int Hz = 1000;
    constexpr uint64_t ToneFrom = 200000, ShortStallAt = 600000, StallAt = 1000000, ToneTo = 1500000;
    uint64_t now = 0;
    auto playTo = [&](uint64_t to) {
        for (; now < to; now += machine::PollCostMicros) host.Advance(now);
    };
    playTo(ToneFrom);
    host.SpeakerChanged(now, Hz);
    const uint64_t toneAt = now;
    playTo(ShortStallAt);
    std::this_thread::sleep_for(milliseconds(30));
    playTo(StallAt);
    std::this_thread::sleep_for(milliseconds(250));
    playTo(ToneTo);
    host.SpeakerChanged(now, 0);
    const uint64_t silentAt = now;
    playTo(ToneTo + 300000);
    host.Shutdown();
    ASSERT_TRUE(WaitFor([&] { return !tap->Held(); })) << "the device is still open";

    // The same tone rendered whole, as the window's wave renders it.
    SpeakerWave whole;
    whole.SetModel(speaker_model::Model::Raw);
    whole.SetSampleRate(Rate);
    whole.Change(toneAt, Hz);
    whole.Change(silentAt, 0);
    std::vector<float> reference;
    whole.Render(ToneTo + 300000, reference);
    const std::size_t toneStart = std::size_t(std::find_if(reference.begin(), reference.end(),
                                                           [](float s) { return !Silent(s); }) - reference.begin());

    const std::vector<float> samples = tap->Samples();
    ExpectEasedEdges(samples);
    const std::vector<Stretch> runs = Stretches(samples);
    ASSERT_GE(runs.size(), 2u) << "no gap: the stall did not run the queue dry";
    // Each stretch is the reference from where the last one stopped (a sample or two on,
    // those eased to nothing); away from its eased ends, sample for sample.
    const std::size_t ease = Rate / 500 + 2;
    std::size_t expected = toneStart;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Stretch& run = runs[r];
        SCOPED_TRACE("stretch " + std::to_string(r) + " of " + std::to_string(runs.size()));
        const std::size_t length = run.to - run.from;
        if (length <= 2 * ease) continue;
        auto matches = [&](std::size_t at) {
            if (at + length > reference.size()) return false;
            for (std::size_t i = ease; i + ease < length; ++i)
                if (std::fabs(samples[run.from + i] - reference[at + i]) > 1e-5f) return false;
            return true;
        };
        std::size_t at = expected;
        while (at <= expected + 4 && !matches(at)) ++at;
        ASSERT_LE(at, expected + 4) << "the stretch does not go on where the last one stopped";
        if (r > 0) {
            const double gap = 1000.0 * double(run.from - runs[r - 1].to) / Rate;
            std::printf("gap in the tone: %.1f ms\n", gap);
            EXPECT_LT(gap, 250) << "longer than the stall itself";
        }
        expected = at + length;
    }
    EXPECT_EQ(runs.size(), 2u) << "the short stall made a gap too: the lead is too thin";
}

// A controller pulled out on Dinamitorio's board pauses the game: the title says why,
// the clock stands still, and a button goes on.
TEST_F(PauseSound, AControllerPulledOutOnDinamitoriosBoardPauses)
{
    virtualPad = true;
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Pad("attach");
    PointAt(195, 90);  // the Dinamitorio button
    Pad("a down");
    Pad("a up");
    auto boardShown = [&](const Image& board) { return Pixel(board, 30, 30) == 0xAAAAAAu && Pixel(board, 520, 437) == 0xAA0000u; };
    ASSERT_TRUE(WaitForPicture(boardShown)) << "A did not click the Dinamitorio button";
    // The clock ticks on the board.
    Png ticking = WindowShot();
    ASSERT_TRUE(WaitFor([&] { return WindowShot().rgb != ticking.rgb; }, std::chrono::seconds(10))) << "the board stands still";

    Pad("detach");
    ASSERT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (en pausa: mando desconectado)"; })) << WindowName();
    const Png still = WindowShot();
    std::this_thread::sleep_for(milliseconds(2500));
    EXPECT_TRUE(WindowShot().rgb == still.rgb) << "the clock ran on";
    Pad("attach");
    Pad("a down");
    Pad("a up");
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL"; })) << WindowName();
    EXPECT_TRUE(WaitFor([&] { return WindowShot().rgb != still.rgb; }, std::chrono::seconds(10))) << "the game did not go on";
    CloseWindow();
}

}  // namespace
