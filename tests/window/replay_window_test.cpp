// Games played in the real window are kept as replays that play again exactly:
// every second's screen and the result, checked headless; and a replay watched in
// the window sounds as the game did and rests while nothing changes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine.h"
#include "replay_file.h"
#include "real_window.h"
#include "script_run.h"
#include "tone_analysis.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> KeptReplays(const std::string& shelf)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(shelf, ec))
        if (e.path().extension() == ".trq") files.push_back(e.path().string());
    return files;
}

TEST_F(RealWindow, GamesPlayedWithKeysMouseAndControllerReplayExactly)
{
    virtualPad = true;
    StartProgram();
    const std::string shelf = home + "/.local/share/triquel/replays";
    auto kept = [&](std::size_t n) { return WaitFor([&] { return KeptReplays(shelf).size() >= n; }); };
    auto menu = [&](const Image& image) { return MenuShown(image); };
    ASSERT_TRUE(WaitForPicture(menu)) << "the menu is not up";

    // Dinamitorio with the mouse and the controller's A.
    Click(195, 90);
    auto boardShown = [&](const Image& b) { return Pixel(b, 30, 30) == 0xAAAAAAu && Pixel(b, 520, 437) == 0xAA0000u; };
    ASSERT_TRUE(WaitForPicture(boardShown)) << "the board is not up";
    Click(110, 110);
    Click(30, 330);
    Pad("attach");
    PointAt(410, 390);
    Pad("a down");
    Pad("a up");
    Shell("sleep 1");
    Click(560, 440);  // SALIDA
    ASSERT_TRUE(WaitForPicture(menu)) << "the menu is not back";
    ASSERT_TRUE(kept(1)) << "no replay kept of the board";

    // Bloquerama with the keys: a name, moves and drops, then Esc and yes.
    Shell("xdotool key b");
    Shell("sleep 1");
    Shell("xdotool type Eva");
    Shell("xdotool key Return");
    for (const char* keys : {"j j space space space", "l k space space space space", "c space space"})
        Shell(std::string("xdotool key --delay 60 ") + keys);
    Shell("sleep 1");
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    ASSERT_TRUE(WaitForPicture(menu)) << "the menu is not back";
    ASSERT_TRUE(kept(2)) << "no replay kept of Bloquerama";

    // Mabo: the processor, the intro cut short, a few moves, out through the title.
    Shell("xdotool key m");
    Shell("sleep 0.5");
    Shell("xdotool key 3");
    Shell("sleep 1");
    Shell("xdotool key space");
    Shell("sleep 0.5");
    Shell("xdotool key j");
    Shell("sleep 1");
    Shell("xdotool key --delay 80 j j l space space");
    Shell("sleep 1");
    Shell("xdotool key Escape");
    Shell("sleep 1.5");
    Shell("xdotool key Escape");
    ASSERT_TRUE(kept(3)) << "no replay kept of Mabo";
    CloseWindow();

    for (const std::string& file : KeptReplays(shelf)) {
        const std::string verified = Shell("cd '" + dir + "' && " + TRIQUEL_SCRIPT_DRIVER + " --verify '" + file +
                                           "' 2>&1; echo exit $?");
        EXPECT_NE(verified.find("\ncoincide con lo que dice la repetición\nexit 0"), std::string::npos)
            << file << ":\n" << verified;
    }
}

// Watched at 1×, Mabo's replay sounds its level's 500 ms tone whole, though the game
// spends it in one delay and the frame shown jumps past it at once; the viewer wakes
// for its frames, and paused or at the end, where nothing changes, only for the player.
TEST_F(RealWindow, AReplayWatchedSoundsItsTonesWholeAndRestsWhileNothingChanges)
{
    const std::string sound = dir + "/sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    virtualPad = true;
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL: ", {"--replay", TRIQUEL_REPLAYS_DIR "/mabo.trq"});
    auto shows = [&](const std::string& status) {
        return WaitFor([&] { return WindowName().find(status) != std::string::npos; });
    };
    auto key = [&](const std::string& keys) { Shell("xdotool key --window " + window + " " + keys); };
    // On to 0:20: the tone comes at 0:29, a second after its level begins.
    key("Right Right");
    ASSERT_TRUE(shows("repetición 0:2")) << WindowName();
    // A frame every 16.7 ms, and the replay's process answering: not a wake-up a millisecond.
    EXPECT_LT(WakeUpsPerSecond(1.5), 200) << "playing at 1×";
    ASSERT_TRUE(shows("repetición 0:31 / 1:06 ×1")) << WindowName();

    key("space");
    ASSERT_TRUE(shows("en pausa")) << WindowName();
    EXPECT_LT(WakeUpsPerSecond(2), 3) << "paused";
    key("space End");
    ASSERT_TRUE(shows("repetición 1:06 / 1:06 ×1")) << WindowName();
    EXPECT_LT(WakeUpsPerSecond(2), 3) << "at the end";
    // With a controller plugged in, the wait is the window's own (SDL's looks at it every millisecond).
    Pad("attach");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(WakeUpsPerSecond(2), 3) << "at the end, a controller plugged in";

    // The disk driver wrote the samples (32-bit floats) as they were played: the tone is the
    // only sound before 0:31, 1100 Hz at the timer's pitch, loud all through its half second.
    const std::vector<uint8_t> bytes = ReadBytes(sound);
    std::vector<float> wave(bytes.size() / 4);
    if (!wave.empty()) std::memcpy(wave.data(), bytes.data(), wave.size() * 4);
    const int rate = 44100, block = rate / 500;  // 2 ms
    std::size_t first = 0, last = 0, loud = 0;
    for (std::size_t at = 0; at + block <= wave.size(); at += block) {
        float peak = 0;
        for (std::size_t i = at; i < at + block; ++i) peak = std::max(peak, std::fabs(wave[i]));
        if (peak < 0.02f) continue;
        if (loud++ == 0) first = at;
        last = at + block;
    }
    ASSERT_GT(loud, 0u) << "no sound";
    const double spanMs = double(last - first) * 1000 / rate, loudMs = double(loud * block) * 1000 / rate;
    EXPECT_NEAR(spanMs, 500, 40) << "from the tone's start to its end";
    EXPECT_GT(loudMs, 470) << "of the tone's " << spanMs << " ms";
    EXPECT_NEAR(PitchOf(wave, first + rate / 50, rate / 4, rate, 1100), machine::SpeakerPitch(1100), 0.5);
    CloseWindow();
}

// A replay that asks for a day of play (a board left standing): a seek to its end leaves
// the window answering while the play goes on there, and SIGTERM ends the program at once.
TEST_F(RealWindow, AReplayOfADayLeavesTheWindowAnswering)
{
    std::ifstream in(TRIQUEL_REPLAYS_DIR "/dinamitorio.trq", std::ios::binary);
    std::string error;
    std::optional<replay::Replay> day = replay::Decode(std::string{std::istreambuf_iterator<char>(in), {}}, error);
    ASSERT_TRUE(day) << error;
    constexpr uint64_t Kept = 10'000'000;
    day->durationMicros = replay::MaxDurationMicros;
    day->returned = false;
    while (day->events.back().micros > Kept) day->events.pop_back();
    day->screenSums.resize(Kept / 1000000);
    std::ofstream(dir + "/day.trq", std::ios::binary) << replay::Encode(*day);
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL: ", {"--replay", dir + "/day.trq"});
    auto shows = [&](const std::string& status) {
        return WaitFor([&] { return WindowName().find(status) != std::string::npos; });
    };
    ASSERT_TRUE(shows("/ 1440:00 ×1")) << WindowName();
    Shell("xdotool key --window " + window + " End space");
    ASSERT_TRUE(shows("en pausa")) << WindowName();
    EXPECT_EQ(WindowName().find("1440:00 / 1440:00"), std::string::npos) << "the frame waited for a day of play";
    kill(program, SIGTERM);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

}  // namespace
