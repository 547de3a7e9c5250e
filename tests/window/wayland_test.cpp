// The window program on Wayland: Weston runs on the test's own X server (its X11
// backend, which gives it a seat with the X server's keyboard and pointer, and its
// software renderer), one window filling its screen (the kiosk shell), and the
// program starts with WAYLAND_DISPLAY alone, no DISPLAY. xdotool drives Weston's
// X window, and the shots are taken from the X server as in the other window tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "real_window.h"
#include "script_run.h"

namespace {

class WaylandWindow : public RealWindow {
protected:
    void SetUp() override
    {
        if (Shell("command -v weston").empty()) GTEST_SKIP() << "weston is not installed (scripts/install-deps.sh)";
        RealWindow::SetUp();
        if (HasFatalFailure()) return;
        // The compositor's socket goes here: a short path, as a socket's name is.
        char runtimeName[] = "/tmp/triquel-wayland.XXXXXX";
        ASSERT_NE(mkdtemp(runtimeName), nullptr);
        runtime = runtimeName;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string said = dir + "/weston.txt";
        weston = fork();
        if (weston == 0) {
            if (!freopen(said.c_str(), "w", stdout) || !freopen(said.c_str(), "a", stderr)) _exit(127);
            execlp("weston", "weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                   "--socket=triquel", "--width=1600", "--height=1200", "--idle-time=0", "--no-config",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        bool ended = false;
        ASSERT_TRUE(WaitFor([&] {
            ended = waitpid(weston, &status, WNOHANG) == weston;
            return ended || std::filesystem::exists(runtime + "/triquel");
        })) << "Weston did not start: " << ReadText(said);
        if (ended) {
            weston = -1;
            FAIL() << "Weston ended with status " << status << ": " << ReadText(said);
        }
        // Its screen is an X window, which takes the keys once it has the X server's focus.
        window = Shell("timeout 120 xdotool search --sync --class '^Weston Compositor$' | head -1");
        ASSERT_FALSE(window.empty()) << ReadText(said);
        Shell("xdotool windowfocus --sync " + window);
    }

    void TearDown() override
    {
        RealWindow::TearDown();
        if (weston > 0) {
            kill(weston, SIGTERM);
            waitpid(weston, nullptr, 0);
        }
        weston = -1;
        if (!runtime.empty()) std::filesystem::remove_all(runtime);
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The program on Weston's socket, with SDL's virtual controller (Pad).
    void StartOnWayland()
    {
        virtualPad = true;
        setenv("WAYLAND_DISPLAY", "triquel", 1);
        unsetenv("DISPLAY");
        StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "");
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    // SDL's own wait with a controller open wakes some 900 times a second; the frame
    // loop's sleep between frames some 60.
    double WakeUpsASecond() { return lastRate = WakeUpsPerSecond(2); }

    std::string runtime;
    pid_t weston = -1;
    double lastRate = 0;
};

// With a controller plugged in, the window on Wayland sleeps on the compositor's
// connection, the controller and its own wake-up, not SDL's millisecond polling:
// on Dinamitorio's still board and paused in the background, while keys, the
// controller's buttons and the click that brings the window back all arrive.
TEST_F(WaylandWindow, AControllerPluggedInLeavesTheWaitAtRestAndInputStillArrives)
{
    StartOnWayland();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Pad("attach");
    Shell("xdotool key d");
    auto boardShown = [&](const Image& board) { return Pixel(board, 30, 30) == 0xAAAAAAu && Pixel(board, 520, 437) == 0xAA0000u; };
    ASSERT_TRUE(WaitForPicture(boardShown)) << "the key d did not start Dinamitorio";

    EXPECT_TRUE(WaitFor([&] { return WakeUpsASecond() < 250; }, std::chrono::seconds(60)))
        << "the still board woke " << lastRate << " times a second";

    // B on cell (5, 5), the pointer at its lower right corner: a flag.
    // Weston passes the pointer on in its own time: the button waits until the game draws it there.
    const Image before = Shot();
    PointAt(117, 117);
    ASSERT_TRUE(WaitForPicture([&](const Image& now) {
        for (int y = 117; y < 130; ++y)
            for (int x = 117; x < 125; ++x)
                if (Pixel(now, x, y) != Pixel(before, x, y)) return true;
        return false;
    })) << "the pointer did not come to cell (5, 5)";
    Pad("b down");
    Pad("b up");
    auto flagged = [&](const Image& board) {
        for (int y = 101; y < 116; ++y)
            for (int x = 101; x < 116; ++x)
                if (Pixel(board, x, y) == 0xAA0000u) return true;
        return false;
    };
    EXPECT_TRUE(WaitForPicture(flagged)) << "the controller's B planted no flag";

    // Dinamitorio's command prompt, then the window left: Weston's X window loses the focus.
    Shell("xdotool key q");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return TextShown(image, 0, "Escribe EXIT"); }))
        << "the key q did not open the prompt";
    Shell("xdotool windowfocus --sync $(xwininfo -root | awk '/Window id/ {print $4}')");
    EXPECT_TRUE(WaitFor([&] { return WakeUpsASecond() < 40; }, std::chrono::seconds(60)))
        << "paused in the background, the window woke " << lastRate << " times a second";

    // A click brings it back (Weston gives it the keyboard again), and the prompt takes keys.
    Shell("xdotool windowfocus --sync " + window + " mousemove --sync 800 1100 click 1");
    Shell("xdotool type exit");
    Shell("xdotool key Return");
    EXPECT_TRUE(WaitForPicture(boardShown)) << "the keys after the pause did not reach the prompt";
    CloseWindow();
}

}  // namespace
