// The real window program under a virtual X server of its own (1600 × 1200),
// driven with xdotool and looked at straight from the server: the fixture the
// window tests share.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "script_run.h"

struct _XDisplay;  // the X library's connection

// The output of a shell command, without its trailing newlines.
std::string Shell(const std::string& command);

// Waits until the condition holds, looking again every so often; false after the limit.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(90),
             std::chrono::milliseconds every = std::chrono::milliseconds(100))
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

// The geometry of a window on the screen.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g);

// Where the game's 640 × 480 picture lies in a window of that geometry: as large
// as 4:3 allows (or the largest whole multiple that fits), in the middle.
struct Placement {
    double left = 0, top = 0, scale = 1;
    Placement() = default;
    explicit Placement(const Geometry& g, bool wholeMultiples = false);
    // Screen pixel of the game's (x, y), at the middle of its scaled square.
    int X(int x) const { return int(left + (x + 0.5) * scale); }
    int Y(int y) const { return int(top + (y + 0.5) * scale); }
};

// A shot of the whole screen, with where the window and its picture were on it.
struct Image : Png {
    Geometry geometry;
    Placement window;
};

class RealWindow : public ::testing::Test {
protected:
    // A display of its own, and scratch game, home and configuration directories named after the test.
    void SetUp() override;
    // Keeps what explains a failure, then ends what the test started.
    void TearDown() override;

    // Standard output and error into files, output into a pipe nobody reads (closed,
    // or open and full), output and error into a stream socket that is full (a session's
    // journal that takes nothing), output closed (`>&-`), or input and error closed (`<&- 2>&-`).
    enum class Output { ToFile, ToAClosedPipe, ToAFullPipe, ToAFullSocket, Closed, InputAndErrorClosed };
    // The window program, or what starts it, with the arguments given, in the game directory
    // (standard output and error in stdout.txt and stderr.txt); its window is found by a
    // title matching title (none looked for with an empty title).
    void StartProgram(Output output = Output::ToFile, const char* command = TRIQUEL_WINDOW_PROGRAM,
                      const std::string& title = "^TRIQUEL$", const std::vector<std::string>& arguments = {});
    // A line for SDL's virtual controller, which the program has when virtualPad is set:
    // "attach", "a down", "2 detach" plug it in, press and pull out as they are written.
    void Pad(const std::string& line);
    // Closes the window as its close button does and expects a clean end.
    void CloseWindow();
    // The program's exit status once it ends, -1 after a signal, -2 if it runs on past the limit.
    int WaitForExit(std::chrono::seconds limit);
    // A window manager on the display, for what only one carries out (full screen).
    void StartWindowManager();

    Geometry WindowGeometry() const;
    std::string WindowName() const;
    // Where the picture is now: the window's geometry, read afresh.
    Placement Where() const { return Placement(WindowGeometry(), wholeMultiples); }
    // The pointer on the game's pixel (x, y); a click of the left button there.
    void PointAt(int x, int y);
    void Click(int x, int y);

    // The whole screen, taken again if the window moved meanwhile.
    Image Shot();
    // The window's inside alone.
    Png WindowShot();
    // The game's pixel (x, y) in a shot.
    static uint32_t Pixel(const Image& image, int x, int y) { return image.At(image.window.X(x), image.window.Y(y)); }
    // Looks at the screen until the picture meets the condition; false after the limit.
    template <typename Condition>
    bool WaitForPicture(Condition condition, std::chrono::seconds limit = std::chrono::seconds(90))
    {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Image image = Shot();
            if (image.width > 0 && condition(image)) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    // Row `row` of the text screen shows text, light grey on black, from the column given.
    static bool TextShown(const Image& image, int row, const std::string& text, int column = 0);
    static bool MenuShown(const Image& image);

    bool OutputHas(const std::string& text) const;
    // The times the program's main thread went to sleep (and so woke again) a second, over
    // the seconds given.
    double WakeUpsPerSecond(double seconds) const;
    // A process with exactly that command line runs.
    static bool Running(const std::string& commandLine);

    bool wholeMultiples = false;  // the settings ask for scaling by whole multiples
    bool virtualPad = false;      // the program started with a virtual controller (Pad)
    std::string dir, home, config, display, window;
    pid_t xvfb = -1, program = -1, windowManager = -1;
    int unread = -1;  // the end of a full pipe or socket that nobody reads

private:
    // The xdotool command that puts the pointer on the game's pixel (x, y).
    std::string MovePointer(int x, int y) const;
    void KeepFailureArtefacts();
    // The test's own connection to the display, for the shots, the window's place and title.
    _XDisplay* Server() const;
    // The window's id as xdotool gave it; 0 without one.
    unsigned long XWindow() const;
    mutable _XDisplay* server = nullptr;
    Png lastShot;
    std::string padLines;  // the virtual controller's file
};
