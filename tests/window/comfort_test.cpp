// The window's comforts under a virtual X server: the pause while the window
// is left, the volume keys, the screenshot key, full screen on F11, sharp or
// whole-multiple scaling, the icon and a quiet start without a sound card.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fonts.h"
#include "real_window.h"
#include "script_run.h"
#include "speaker_wave.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

bool InPalette(uint32_t rgb)
{
    for (uint32_t c : Palette)
        if (c == rgb) return true;
    return false;
}

// Dinamitorio's clock box: "M:SS" at twice the 8 × 8 font's size, black on light grey.
constexpr int ClockLeft = 511, ClockTop = 201, ClockWidth = 99, ClockHeight = 24;
std::vector<uint8_t> clockInk;

std::vector<uint8_t> ClockFace(int minutes, int seconds)
{
    clockInk.assign(ClockWidth * ClockHeight, 0);
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
    const fonts::Painter painter{[](int x, int y) {
                                     x -= ClockLeft;
                                     y -= ClockTop;
                                     if (x >= 0 && x < ClockWidth && y >= 0 && y < ClockHeight)
                                         clockInk[std::size_t(y * ClockWidth + x)] = 1;
                                 },
                                 nullptr};
    fonts::DrawText(0, 2, 515, 205, text, painter);
    return clockInk;
}

class WindowComfort : public RealWindow {
protected:
    void TearDown() override
    {
        if (other > 0) {
            kill(other, SIGTERM);
            waitpid(other, nullptr, 0);
            other = -1;
        }
        RealWindow::TearDown();
    }

    // The program in its game directory, up to its menu.
    void StartProgram()
    {
        RealWindow::StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitForPicture([](const Image& image) { return MenuShown(image); })) << "the menu is not up";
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
    }

    // The picture holds still for a second, shot after shot.
    bool StandsStill()
    {
        Png first = WindowShot();
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (WindowShot().rgb != first.rgb) return false;
        }
        return true;
    }

    bool Moves()
    {
        Png first = WindowShot();
        return WaitFor([&] { return WindowShot().rgb != first.rgb; }, std::chrono::seconds(30));
    }

    // The seconds Dinamitorio's clock shows, read from the game's pixels; -1 when the box
    // shows no time (not drawn yet, or drawn over).
    static int ClockShown(const Image& image)
    {
        static const std::vector<std::vector<uint8_t>> faces = [] {
            std::vector<std::vector<uint8_t>> all;
            for (int t = 0; t < 600; ++t) all.push_back(ClockFace(t / 60, t % 60));
            return all;
        }();
        std::vector<uint32_t> box;
        for (int y = ClockTop; y < ClockTop + ClockHeight; ++y)
            for (int x = ClockLeft; x < ClockLeft + ClockWidth; ++x) box.push_back(Pixel(image, x, y));
        for (std::size_t t = 0; t < faces.size(); ++t)
            if (std::equal(box.begin(), box.end(), faces[t].begin(),
                           [](uint32_t shown, uint8_t ink) { return shown == (ink ? 0x000000u : 0xAAAAAAu); }))
                return int(t);
        return -1;
    }

    // The title's word on the pause, looked at often: the times away are taken from its changes.
    bool Paused() const { return WindowName().rfind("TRIQUEL (en pausa", 0) == 0; }
    bool Playing() const { return WindowName().find("pausa") == std::string::npos; }
    static constexpr std::chrono::seconds Limit{90};
    static constexpr std::chrono::milliseconds Often{10};

    pid_t other = -1;
};

// The menu's fractal grows while the game runs: it stands still while another window
// has the focus or ours is minimised, and the title says so; back in focus it grows on,
// and emulated time has lost what the pause lasted.
TEST_F(WindowComfort, PausesWhileTheWindowIsLeft)
{
    StartWindowManager();
    setenv("TRIQUEL_PACE_LOG", (dir + "/pace.log").c_str(), 1);
    StartProgram();
    ASSERT_TRUE(Moves()) << "the fractal does not grow";

    StartOtherWindow();
    ASSERT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (en pausa)"; }, Limit, Often)) << WindowName();
    // Paused at the least from the title saying so to the ask to come back.
    const auto pausedFrom = std::chrono::steady_clock::now();
    EXPECT_TRUE(StandsStill()) << "the game went on without the focus";
    const auto pausedFor = std::chrono::steady_clock::now() - pausedFrom;
    Shell("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL"; })) << WindowName();
    EXPECT_TRUE(Moves()) << "the game did not go on in focus";

    Shell("xdotool windowminimize --sync " + window);
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (en pausa)"; })) << WindowName();
    Shell("xdotool windowactivate --sync " + window);
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL"; })) << WindowName();
    EXPECT_TRUE(Moves());
    CloseWindow();

    std::istringstream log(ReadText(dir + "/pace.log"));
    std::string key;
    double emulated = 0, real = 0, value;
    while (log >> key >> value) {
        if (key == "emulated_us") emulated = value;
        if (key == "real_us") real = value;
    }
    const double paused = double(std::chrono::duration_cast<std::chrono::microseconds>(pausedFor).count());
    EXPECT_GT(real - emulated, paused * 0.8) << "emulated " << emulated << " real " << real;
}

// Timed messages and countdowns keep every wait whole: the window left in the middle of
// a delay stops it where it stood, and the rest is served once the player is back. The
// installation message stays 6 s and the records-missing message 5 s, plus the time away;
// the farewell counts its 20 seconds played, none of them twice. Each time is taken as a
// span certain to hold what it measures and one certain to lie within it (a message from
// the key that asked for it or from seeing it, the time away from the title's changes),
// so that a busy machine widens the spans but never makes a sound wait look wrong.
TEST_F(WindowComfort, LeavingTheWindowKeepsEveryWaitWhole)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    StartWindowManager();
    StartOtherWindow();
    const std::string xlogo = Shell("xdotool search --name '^xlogo$' | head -1");
    auto paused = [&] { return Paused(); };
    auto playing = [&] { return Playing(); };
    // How long the game stood still: no less than least, no more than most.
    struct Away {
        Clock::duration least{}, most{};
        Away& operator+=(const Away& more)
        {
            least += more.least;
            most += more.most;
            return *this;
        }
    };
    // Leaves the window at leaveAt after from, for awayFor once the title says the game stands still.
    auto leave = [&](Clock::time_point from, milliseconds leaveAt, milliseconds awayFor) {
        std::this_thread::sleep_until(from + leaveAt);
        const auto asked = Clock::now();
        Shell("xdotool windowactivate --sync " + xlogo);
        EXPECT_TRUE(WaitFor(paused, Limit, Often)) << WindowName();
        const auto stood = Clock::now();
        std::this_thread::sleep_until(stood + awayFor);
        const auto back = Clock::now();
        Shell("xdotool windowactivate --sync " + window);
        EXPECT_TRUE(WaitFor(playing, Limit, Often)) << WindowName();
        return Away{back - stood, Clock::now() - asked};
    };
    // When the first shot that shows the message was taken: it came up no later.
    auto shownAfter = [&](const std::function<bool(const Image&)>& shown) {
        EXPECT_TRUE(WaitForPicture(shown)) << "the message is not up";
        return Clock::now();
    };
    auto menuGone = [](const Image& image) { return !MenuShown(image); };
    struct Case {
        const char* missing;
        milliseconds lasts;
        milliseconds leaveAt, awayFor;
    } cases[] = {
        {"FRACTAL.DAT", milliseconds(6000), milliseconds(500), milliseconds(1000)},
        {"FRACTAL.DAT", milliseconds(6000), milliseconds(3000), milliseconds(3000)},
        {"Records.Blq", milliseconds(5000), milliseconds(1000), milliseconds(3000)},
        {"Records.Blq", milliseconds(5000), milliseconds(3000), milliseconds(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + " left at " + std::to_string(c.leaveAt.count()) + " ms");
        dir = FreshGameDir("comfort-whole-waits");
        std::remove((dir + "/" + c.missing).c_str());
        // The installation message is up from the start, the other from the B that asks for Bloquerama.
        const bool atStart = std::string(c.missing) == "FRACTAL.DAT";
        auto asked = Clock::now();
        if (atStart) RealWindow::StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL");
        else StartProgram();
        if (HasFatalFailure()) return;
        Shell("xdotool windowactivate --sync " + window);
        if (!atStart) {
            asked = Clock::now();
            Shell("xdotool key --window " + window + " b");
        }
        const auto seen = atStart ? shownAfter([](const Image& image) { return TextShown(image, 9, "ATENCION", 3); })
                                  : shownAfter(menuGone);
        const Away away = leave(asked, c.leaveAt, c.awayFor);
        EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 4);
        const auto ended = Clock::now();
        EXPECT_GE(ended - asked, c.lasts + away.least - milliseconds(400)) << "the message went early";
        EXPECT_LE(ended - seen, c.lasts + away.most + milliseconds(3000)) << "the message stayed on";
    }

    dir = FreshGameDir("comfort-whole-countdown");
    StartProgram();
    Shell("xdotool windowactivate --sync " + window);
    auto questionShown = [&](const Image& question) {
        int white = 0;
        for (int y = 430; y < 465; ++y)
            for (int x = 150; x < 490; ++x) white += Pixel(question, x, y) == 0xFFFFFFu;
        return white > 200;
    };
    // The farewell's box below the menu, the countdown under it.
    auto farewellShown = [](const Image& image) {
        return Pixel(image, 185, 316) == 0xAAAAAAu && Pixel(image, 460, 416) == 0xAAAAAAu;
    };
    const auto asked = Clock::now();
    Shell("xdotool key --window " + window + " e");
    const auto seen = shownAfter(farewellShown);
    Away away = leave(asked, milliseconds(4000), milliseconds(3000));
    away += leave(asked + away.most, milliseconds(10000), milliseconds(3000));
    ASSERT_TRUE(WaitForPicture(questionShown, std::chrono::seconds(120))) << "the question is not up";
    const auto asking = Clock::now();
    // The count goes down at each change of the second: 19 to 20 seconds played.
    EXPECT_GE(asking - asked, milliseconds(19000) + away.least - milliseconds(400)) << "a second was counted twice";
    EXPECT_LE(asking - seen, milliseconds(20000) + away.most + milliseconds(3000)) << "a second was served again";
}

// Dinamitorio's clock counts the seconds played and none of the time away: left three
// times for 3 s, at different moments of a second, it stands still while away and its
// ticks keep a second of play apart. Under the window manager the picture read is the
// game's own 640 × 480 pixels, those the script driver shows.
TEST_F(WindowComfort, DinamitoriosClockCountsOnlyTheSecondsPlayed)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const std::string expected = dir + "/dinamitorio.png";
    ASSERT_EQ(RunScript(dir, "wait 1500\nkey d\nwait 3000\nshot " + expected + "\n").exitCode, 124);
    const Png reference = ReadPng(expected);
    StartWindowManager();
    StartOtherWindow();
    const std::string xlogo = Shell("xdotool search --name '^xlogo$' | head -1");
    auto paused = [&] { return Paused(); };
    auto playing = [&] { return Playing(); };
    StartProgram();
    if (HasFatalFailure()) return;
    Shell("xdotool windowactivate --sync " + window);
    Shell("xdotool key --window " + window + " d");
    // All but the clock (the script driver's shows another time) as the script driver draws it.
    auto sameAsTheScriptDriver = [&](const Image& image) {
        int same = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inClock = x >= ClockLeft && x < ClockLeft + ClockWidth && y >= ClockTop &&
                                     y < ClockTop + ClockHeight;
                same += inClock || Pixel(image, x, y) == reference.At(x, y);
            }
        return same >= 640 * 480 * 99 / 100;
    };
    ASSERT_TRUE(WaitForPicture(sameAsTheScriptDriver, std::chrono::seconds(60))) << "not the script driver's picture";

    // A reading of the clock from a shot taken between from and to.
    struct Reading {
        Clock::time_point from, to;
        int seconds;
    };
    auto read = [&] {
        const auto from = Clock::now();
        const int seconds = ClockShown(Shot());
        return Reading{from, Clock::now(), seconds};
    };
    // When the clock moved on to each value: after the last shot showing the value before
    // began, before the first shot showing the new one ended.
    std::map<int, std::pair<Clock::time_point, Clock::time_point>> ticks;
    Reading last = read();
    // Watches until the clock moves on to at least seconds, by one between two shots (a
    // shot slower than a second, on a busy machine, leaves that tick unknown: the next is
    // watched); gives the value the tick was seen to reach.
    auto watchFrom = [&](int seconds) {
        int caught = -1;
        EXPECT_TRUE(WaitFor([&] {
            const Reading now = read();
            EXPECT_GE(now.seconds, last.seconds) << "the clock went back or cannot be read";
            if (now.seconds == last.seconds + 1 && last.seconds >= 0) ticks[now.seconds] = {last.from, now.to};
            last = now;
            if (now.seconds >= seconds && ticks.count(now.seconds)) caught = now.seconds;
            return caught >= 0;
        })) << "the clock stands at " << last.seconds;
        return caught;
    };
    const int firstTick = watchFrom(2);
    ASSERT_GE(firstTick, 2);

    // The game stands still, at the least, from the title saying so to the ask to come back;
    // at the most, from the ask to leave to the title saying it goes on.
    Clock::duration awayLeast{}, awayMost{};
    int resumedAt = firstTick;
    for (milliseconds phase : {milliseconds(250), milliseconds(500), milliseconds(750)}) {
        SCOPED_TRACE("left " + std::to_string(phase.count()) + " ms after a tick");
        std::this_thread::sleep_until(ticks[resumedAt].second + phase);
        const auto asked = Clock::now();
        Shell("xdotool windowactivate --sync " + xlogo);
        ASSERT_TRUE(WaitFor(paused, Limit, Often)) << WindowName();
        const auto stood = Clock::now();
        const int stoodAt = read().seconds;
        int ran = 0;
        while (Clock::now() < stood + milliseconds(3000)) ran += read().seconds != stoodAt;
        EXPECT_EQ(ran, 0) << "the clock ran while away from " << stoodAt;
        const auto back = Clock::now();
        Shell("xdotool windowactivate --sync " + window);
        ASSERT_TRUE(WaitFor(playing, Limit, Often)) << WindowName();
        awayLeast += back - stood;
        awayMost += Clock::now() - asked;
        last = read();
        resumedAt = watchFrom(last.seconds + 2);
        ASSERT_GE(resumedAt, 0);
    }

    // From the first tick caught to the last, as many seconds of play as the clock counted.
    const auto [firstFrom, firstTo] = ticks[firstTick];
    const auto [lastFrom, lastTo] = ticks[resumedAt];
    const auto counted = std::chrono::seconds(resumedAt - firstTick);
    const auto slack = milliseconds(250);  // the pause begins and ends within a frame or two of the title's change
    EXPECT_GE(lastTo - firstFrom - awayLeast, counted - slack) << "a second was counted twice";
    EXPECT_LE(lastFrom - firstTo - awayMost, counted + slack) << "a second was lost";
    CloseWindow();
}

// pause=0 in the settings: the game plays on behind another window.
TEST_F(WindowComfort, PlaysOnWhenLeftIfTheSettingsSaySo)
{
    fs::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "pause=0\n";
    StartWindowManager();
    StartProgram();
    StartOtherWindow();
    ASSERT_TRUE(WaitFor([&] { return Shell("xdotool getwindowfocus") != window; })) << "the focus stayed";
    EXPECT_TRUE(Moves()) << "the game stopped";
    EXPECT_EQ(WindowName(), "TRIQUEL");
}

// F12 writes the screen's own 640 × 480 pixels, in its 16 colours, into the pictures
// folder user-dirs.dirs names, else ~/Pictures; the title says where.
TEST_F(WindowComfort, F12WritesTheScreenIntoThePicturesFolder)
{
    const std::string expectedMenu = dir + "/menu.png";
    ASSERT_EQ(RunScript(dir, "wait 3000\nshot " + expectedMenu + "\n").exitCode, 124);
    const Png menu = ReadPng(expectedMenu);
    struct Case {
        const char* userDirs;  // nullptr: none
        std::string folder;
    } cases[] = {
        {nullptr, home + "/Pictures/TRIQUEL"},
        {"# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Imágenes\"\n", home + "/Imágenes/TRIQUEL"},
    };
    for (const Case& c : cases) {
        if (c.userDirs) {
            fs::create_directories(config);
            std::ofstream(config + "/user-dirs.dirs") << c.userDirs;
        }
        StartProgram();
        Shell("xdotool key --window " + window + " F12");
        std::string written;
        ASSERT_TRUE(WaitFor([&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(c.folder, error))
                if (entry.path().extension() == ".png") written = entry.path().string();
            return !written.empty();
        })) << "nothing in " << c.folder;
        EXPECT_EQ(WindowName(), "TRIQUEL: captura en " + written);
        const std::string name = fs::path(written).filename().string();
        EXPECT_EQ(name.size(), std::strlen("TRIQUEL-2026-12-20-19-30-05.png")) << name;
        EXPECT_EQ(name.rfind("TRIQUEL-20", 0), 0u) << name;
        Png shot = ReadPng(written);
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);
        int outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) outside += shot.ColourAt(x, y) < 0;
        EXPECT_EQ(outside, 0) << "colours outside the 16";
        for (int y = 17; y <= 43; ++y)  // the Mabo button, as the script driver draws it
            for (int x = 117; x <= 273; ++x) ASSERT_EQ(shot.At(x, y), menu.At(x, y)) << x << "," << y;
        CloseWindow();
    }
}

// A screenshot that cannot be written says why in the title: here the pictures folder
// would have to be made inside a file.
TEST_F(WindowComfort, AFailedScreenshotSaysWhy)
{
    fs::create_directories(config);
    WriteBytes(home + "/a-file", {'x'});
    std::ofstream(config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/a-file/Imágenes\"\n";
    StartProgram();
    Shell("xdotool key --window " + window + " F12");
    EXPECT_TRUE(WaitFor([&] {
        return WindowName() == "TRIQUEL: no se pudo guardar la captura: la carpeta no existe ni se puede crear";
    })) << WindowName();
}

// F9 and F10 lower and raise the speaker's volume, F8 mutes it; the level is kept for the
// next start. The sound device is a file here: the information box's beep is heard at the level.
TEST_F(WindowComfort, VolumeKeysSetTheLevelHeardAndKeptForTheNextStart)
{
    const std::string sound = dir + "/sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    // The raw wave, whose loudest sample the shared wave tells.
    fs::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "speaker=raw\n";
    float beepPeak = 0;
    {
        SpeakerWave wave;
        wave.SetModel(speaker_model::Model::Raw);
        wave.Change(0, 1000);
        std::vector<float> out;
        wave.Render(10000, out);
        for (float v : out) beepPeak = std::max(beepPeak, std::fabs(v));
    }
    StartProgram();
    for (int i = 0; i < 4; ++i) Shell("xdotool key --window " + window + " F9");
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL: volumen 4 de 10"; })) << WindowName();
    EXPECT_NE(ReadText(config + "/triquel/settings").find("\nvolume=4\n"), std::string::npos);

    // The loudest sample the device was given from byte offset `from` on.
    auto loudest = [&](std::size_t from) {
        std::vector<uint8_t> bytes = ReadBytes(sound);
        float most = 0;
        for (std::size_t i = from / 4 * 4; i + 4 <= bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            most = std::max(most, std::fabs(v));
        }
        return most;
    };
    Shell("xdotool key --window " + window + " s");  // the information box beeps
    EXPECT_TRUE(WaitFor([&] { return loudest(0) > 0; })) << "no beep";
    EXPECT_NEAR(loudest(0), beepPeak * (4.0 / 8) * (4.0 / 8), 0.002);
    Shell("xdotool key --window " + window + " x");  // closes the box

    Shell("xdotool key --window " + window + " F8");
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL: sin sonido"; })) << WindowName();
    EXPECT_NE(ReadText(config + "/triquel/settings").find("\nmute=1\n"), std::string::npos);
    EXPECT_NE(ReadText(config + "/triquel/settings").find("\nspeaker=raw\n"), std::string::npos);
    std::size_t muted = ReadBytes(sound).size() + 8192;  // past what was queued already
    Shell("xdotool key --window " + window + " s");
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(sound).size() > muted + 44100 * 4; }));
    EXPECT_EQ(loudest(muted), 0.0f) << "heard while muted";
    CloseWindow();

    StartProgram();
    Shell("xdotool key --window " + window + " F10");
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL: volumen 5 de 10"; })) << WindowName();
    CloseWindow();
}

// F11 toggles full screen, as Alt+Enter does.
TEST_F(WindowComfort, F11TogglesFullScreen)
{
    StartWindowManager();
    StartProgram();
    auto fullScreen = [&] {
        return Shell("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
    };
    Shell("xdotool windowactivate --sync " + window + " key F11");
    EXPECT_TRUE(WaitFor(fullScreen)) << "not full screen";
    Shell("xdotool key F11");
    EXPECT_TRUE(WaitFor([&] { return !fullScreen(); })) << "still full screen";
}

// The first window on a 1600 × 1200 screen is the largest 4:3 size in nine tenths of it,
// 2.25 times the screen: every game pixel the same size with mixed colours at most at its
// edges. scaling=whole shows twice the screen in black borders, in the 16 colours only.
TEST_F(WindowComfort, SharpScalingBetweenMultiplesOrWholeMultiplesWithBorders)
{
    StartProgram();
    Geometry g = WindowGeometry();
    EXPECT_EQ(g.x, 80);
    EXPECT_EQ(g.y, 60);
    ASSERT_EQ(g.width, 1440);
    ASSERT_EQ(g.height, 1080);
    Png sharp = WindowShot();
    // Along a row through the Mabo button's face, frame and letters: no more than one
    // mixed pixel between two of the 16 colours.
    const int y = int((30 + 0.5) * 2.25);
    int mixedInARow = 0, mostMixedInARow = 0;
    for (int x = int(100 * 2.25); x < int(290 * 2.25); ++x) {
        uint32_t c = sharp.At(x, y);
        if (!InPalette(c)) {
            mostMixedInARow = std::max(mostMixedInARow, ++mixedInARow);
            continue;
        }
        mixedInARow = 0;
    }
    EXPECT_LE(mostMixedInARow, 1);
    std::set<uint32_t> colours(sharp.rgb.begin(), sharp.rgb.end());
    EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [](uint32_t c) { return !InPalette(c); }))
        << "no softened edges";
    CloseWindow();

    fs::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "scaling=whole\n";
    wholeMultiples = true;
    StartProgram();
    Png whole = WindowShot();
    ASSERT_EQ(whole.width, 1440);
    for (uint32_t c : whole.rgb) ASSERT_TRUE(InPalette(c)) << std::hex << c;
    EXPECT_EQ(whole.At(40, 540), 0u);  // the border left of the picture
    EXPECT_EQ(whole.At(80 + 2 * 130, 60 + 2 * 30), 0xAAAAAAu);
    EXPECT_EQ(whole.At(80 + 2 * 130 + 1, 60 + 2 * 30 + 1), 0xAAAAAAu);
    CloseWindow();
}

// The window's icon is the desktop icon's 64 × 64 pixels.
TEST_F(WindowComfort, TheWindowsIconIsTheDesktopIcon)
{
    StartProgram();
    std::istringstream values(Shell("xprop -id " + window + " -f _NET_WM_ICON 32c _NET_WM_ICON | cut -d= -f2 | tr -d ','"));
    std::vector<uint64_t> icon;
    for (uint64_t v; values >> v;) icon.push_back(v);
    // Each size in turn; those the icon theme has too are its pixels exactly.
    std::size_t at = 0;
    for (uint64_t side : {16, 32, 48, 64, 128}) {
        ASSERT_LE(at + 2 + side * side, icon.size()) << side;
        EXPECT_EQ(icon[at], side);
        EXPECT_EQ(icon[at + 1], side);
        const std::string themed = "../icons/hicolor/" + std::to_string(side) + "x" + std::to_string(side) + "/apps/triquel.png";
        if (side != 16) {
            Png desktop = ReadPng(themed);
            ASSERT_EQ(uint64_t(desktop.width), side);
            for (std::size_t i = 0; i < side * side; ++i)
                ASSERT_EQ(icon[at + 2 + i], 0xFF000000u | desktop.rgb[i]) << side << ": " << i;
        } else {
            std::set<uint64_t> colours(icon.begin() + 2, icon.begin() + 2 + 256);
            EXPECT_GT(colours.size(), 4u) << "the small icon is a blot";
        }
        at += 2 + side * side;
    }
    EXPECT_EQ(at, icon.size());
}

// With no sound card the sound library prints nothing at the start.
TEST_F(WindowComfort, NoSoundDeviceMeansNoErrorLines)
{
    unsetenv("SDL_AUDIODRIVER");
    StartProgram();
    CloseWindow();
    EXPECT_EQ(ReadText(dir + "/stderr.txt"), "");
}

}  // namespace
