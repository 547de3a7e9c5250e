#include "real_window.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "fonts.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::ostream& operator<<(std::ostream& out, const Geometry& g)
{
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

Placement::Placement(const Geometry& g, bool wholeMultiples)
{
    scale = std::min(g.width / 640.0, g.height / 480.0);
    if (wholeMultiples) scale = std::floor(scale);
    left = g.x + (g.width - 640 * scale) / 2;
    top = g.y + (g.height - 480 * scale) / 2;
}

namespace {

// The whole screen as the server holds it: the root window's 24 bits, each pixel in 32.
Png ScreenPixels(Display* server)
{
    Png image;
    const Window root = DefaultRootWindow(server);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(server, root, &attributes)) return image;
    XImage* shot = XGetImage(server, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                             ZPixmap);
    if (!shot) return image;
    if (shot->bits_per_pixel == 32 && shot->red_mask == 0xFF0000 && shot->green_mask == 0xFF00 && shot->blue_mask == 0xFF) {
        image.width = shot->width;
        image.height = shot->height;
        image.rgb.resize(std::size_t(image.width) * std::size_t(image.height));
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(shot->data + std::ptrdiff_t(y) * shot->bytes_per_line);
            for (int x = 0; x < image.width; ++x) image.rgb[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = row[x] & 0xFFFFFF;
        }
    }
    XDestroyImage(shot);
    return image;
}

void WritePpm(const Png& image, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6 " << image.width << " " << image.height << " 255\n";
    for (uint32_t c : image.rgb) out.put(char(c >> 16)).put(char(c >> 8)).put(char(c));
}

void Stop(pid_t& child, int signal)
{
    if (child <= 0) return;
    kill(child, signal);
    waitpid(child, nullptr, 0);
    child = -1;
}

}  // namespace

void RealWindow::SetUp()
{
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "xwininfo", "pnmtopng"})
        ASSERT_FALSE(Shell(std::string("command -v ") + tool).empty()) << tool << " is missing";
    // Each test its own directories: ctest runs them side by side. The window keeps its
    // settings, and F12 its shots, where the test says, not in the home of whoever runs it.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    dir = FreshGameDir(name);
    home = ScratchDir(name + "-home");
    config = home + "/.config";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);  // where the replays are kept
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Xvfb tells the display it took on the descriptor we give it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb = fork();
    if (xvfb == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        // -noreset: by default the server resets when its last client leaves, and drops
        // every client still connecting then; each xdotool and xprop the test runs is
        // such a last client, and a program or window manager slow to connect (a busy
        // machine) would find itself dropped: "Failed to open the display".
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // It writes the number and the newline separately: read to the newline, or the
    // pipe's end, so that its second write never finds the pipe closed.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
}

void RealWindow::TearDown()
{
    if (HasFailure()) KeepFailureArtefacts();
    if (server) XCloseDisplay(server);
    server = nullptr;
    Stop(windowManager, SIGTERM);
    Stop(program, SIGKILL);
    Stop(xvfb, SIGTERM);
    if (unread >= 0) close(unread);
    unread = -1;
}

// A failed test keeps what explains it: the screen as it is now, the last shot the
// test looked at, and the program's standard output and error.
void RealWindow::KeepFailureArtefacts()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string kept = std::string(TRIQUEL_TEST_FAILURES) + "/" + test->test_suite_name() + "." + test->name();
    std::filesystem::remove_all(kept);
    std::filesystem::create_directories(kept);
    auto keep = [&](const Png& image, const std::string& name) {
        if (image.width <= 0) return;
        WritePpm(image, kept + "/" + name + ".ppm");
        Shell("pnmtopng " + kept + "/" + name + ".ppm > " + kept + "/" + name + ".png 2>/dev/null && rm " + kept + "/" + name + ".ppm");
    };
    keep(lastShot, "last-shot");
    if (Server()) keep(ScreenPixels(server), "screen-at-end");
    for (const char* file : {"stdout.txt", "stderr.txt"}) {
        std::error_code ignored;
        std::filesystem::copy_file(dir + "/" + file, kept + "/" + file, ignored);
    }
    ADD_FAILURE() << "the screen, the last shot and the program's output are kept in " << kept;
}

void RealWindow::StartProgram(Output output, const char* command, const std::string& title,
                              const std::vector<std::string>& arguments)
{
    int fds[2] = {-1, -1};
    if (output == Output::ToAClosedPipe || output == Output::ToAFullPipe) {
        ASSERT_EQ(pipe(fds), 0);
    }
    if (output == Output::ToAFullSocket) {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        std::swap(fds[0], fds[1]);  // fds[1] the program's, as with the pipe
    }
    if (output == Output::ToAFullPipe || output == Output::ToAFullSocket) {
        // Filled here, then blocking again as the program gets it.
        const int flags = fcntl(fds[1], F_GETFL);
        fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (write(fds[1], block.data(), block.size()) > 0) {
        }
        fcntl(fds[1], F_SETFL, flags);
    }
    if (virtualPad) {
        padLines = dir + "/pad.txt";
        WriteBytes(padLines, {});
        setenv("TRIQUEL_VIRTUAL_PAD", padLines.c_str(), 1);
    }
    program = fork();
    if (program == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (output == Output::ToAClosedPipe || output == Output::ToAFullPipe) {
            close(fds[0]);
            dup2(fds[1], 1);
            close(fds[1]);
        } else if (output == Output::ToAFullSocket) {
            close(fds[0]);
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[1]);
        } else if (output == Output::Closed) {
            close(1);
        } else if (!freopen("stdout.txt", "w", stdout)) {  // the text screen, for the tests to wait on
            _exit(127);
        }
        if (output == Output::InputAndErrorClosed) {
            close(0);
            close(2);
        } else if (output != Output::ToAFullSocket && !freopen("stderr.txt", "w", stderr)) {
            _exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(command)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(command, argv.data());
        _exit(127);
    }
    unsetenv("TRIQUEL_VIRTUAL_PAD");
    if (output == Output::ToAClosedPipe) close(fds[0]);  // nobody reads it: every write finds it closed
    if (output == Output::ToAFullPipe || output == Output::ToAFullSocket) {
        if (unread >= 0) close(unread);
        unread = fds[0];  // open, but never read
    }
    if (fds[1] >= 0) close(fds[1]);
    if (title.empty()) return;  // a window that is no window of the X server's (one on Wayland)
    window = Shell("timeout 120 xdotool search --sync --name '" + title + "' | head -1");
    ASSERT_FALSE(window.empty());
}

void RealWindow::Pad(const std::string& line) { std::ofstream(padLines, std::ios::app) << line << "\n"; }

double RealWindow::WakeUpsPerSecond(double seconds) const
{
    auto count = [&] {
        std::ifstream status("/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
        return -1000000L;
    };
    const long before = count();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return double(count() - before) / seconds;
}

// The program takes SIGTERM as its window's close.
void RealWindow::CloseWindow()
{
    kill(program, SIGTERM);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

int RealWindow::WaitForExit(std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) {
            program = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -2;
}

void RealWindow::StartWindowManager()
{
    ASSERT_FALSE(Shell("command -v openbox").empty()) << "openbox is missing";
    const std::string said = dir + "/openbox.txt";
    windowManager = fork();
    if (windowManager == 0) {
        if (!freopen(said.c_str(), "w", stdout) || !freopen(said.c_str(), "a", stderr)) _exit(127);
        execlp("openbox", "openbox", "--config-file", "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    // A window manager that ended will never answer: say so at once, with its words.
    int status = 0;
    bool ended = false;
    ASSERT_TRUE(WaitFor([&] {
        ended = waitpid(windowManager, &status, WNOHANG) == windowManager;
        return ended || Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    })) << "the window manager did not start";
    if (ended) {
        windowManager = -1;
        FAIL() << "the window manager ended with status " << status << ": " << ReadText(said);
    }
}

// The window's own inside, where it is on the screen, asked of the server on the test's
// own connection (a program run for each look would lag on a busy machine). Not the
// frame's: a window manager's frame around the window is left out.
Geometry RealWindow::WindowGeometry() const
{
    Display* x = Server();
    const Window id = XWindow();
    XWindowAttributes attributes;
    if (!x || !id || !XGetWindowAttributes(x, id, &attributes)) return Geometry{};
    Geometry g;
    Window child;
    if (!XTranslateCoordinates(x, id, DefaultRootWindow(x), -attributes.border_width, -attributes.border_width, &g.x,
                               &g.y, &child))
        return Geometry{};
    g.width = attributes.width;
    g.height = attributes.height;
    return g;
}

// The title as the program set it: _NET_WM_NAME (UTF-8), or WM_NAME without one.
std::string RealWindow::WindowName() const
{
    Display* x = Server();
    const Window id = XWindow();
    if (!x || !id) return "";
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        XTextProperty text;
        if (XGetTextProperty(x, id, &text, XInternAtom(x, property, False)) && text.value) {
            std::string name(reinterpret_cast<const char*>(text.value), text.nitems);
            XFree(text.value);
            return name;
        }
    }
    return "";
}

unsigned long RealWindow::XWindow() const
{
    try {
        return window.empty() ? 0 : std::stoul(window);
    } catch (const std::exception&) {
        return 0;
    }
}

// Opened once the display is up; a window gone meanwhile is an answer of nothing, not an end.
_XDisplay* RealWindow::Server() const
{
    if (!server && !display.empty()) {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        server = XOpenDisplay(display.c_str());
    }
    return server;
}

std::string RealWindow::MovePointer(int x, int y) const
{
    Placement at = Where();
    return "xdotool mousemove --sync " + std::to_string(at.X(x)) + " " + std::to_string(at.Y(y));
}

void RealWindow::PointAt(int x, int y) { Shell(MovePointer(x, y)); }

void RealWindow::Click(int x, int y) { Shell(MovePointer(x, y) + " mousedown 1 mouseup 1"); }

// The whole screen, not the window's own pixels, as the window's depth may carry an
// alpha channel; the geometry read before and after the shot agree, or it is taken again.
Image RealWindow::Shot()
{
    if (!Server()) return Image{};
    for (;;) {
        Geometry before = WindowGeometry();
        Png screen = ScreenPixels(server);
        if (WindowGeometry() != before) continue;
        Image image;
        static_cast<Png&>(image) = std::move(screen);
        image.geometry = before;
        image.window = Placement(before, wholeMultiples);
        lastShot = image;
        return image;
    }
}

Png RealWindow::WindowShot()
{
    const Image screen = Shot();
    const Geometry g = screen.geometry;
    if (screen.width <= 0 || g.width <= 0 || g.x < 0 || g.y < 0 || g.x + g.width > screen.width ||
        g.y + g.height > screen.height)
        return Png{};
    Png inside;
    inside.width = g.width;
    inside.height = g.height;
    inside.rgb.reserve(std::size_t(g.width) * std::size_t(g.height));
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) inside.rgb.push_back(screen.At(x, y));
    return inside;
}

// The text screen is 640 × 400, stretched to the 4:3 picture.
bool RealWindow::TextShown(const Image& image, int row, const std::string& text, int column)
{
    const Placement& at = image.window;
    const double scaleY = at.scale * 480 / 400;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = fonts::TextModeGlyph(uint8_t(text[i]));
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                uint32_t want = (glyph[gy] & (0x80 >> gx)) ? 0xAAAAAAu : 0x000000u;
                int x = at.X((column + int(i)) * 8 + gx);
                int y = int(at.top + (row * 16 + gy + 0.5) * scaleY);
                if (image.At(x, y) != want) return false;
            }
    }
    return true;
}

bool RealWindow::MenuShown(const Image& image)
{
    return Pixel(image, 130, 30) == 0xAAAAAAu && Pixel(image, 600, 300) == 0x000000u;
}

bool RealWindow::OutputHas(const std::string& text) const
{
    return ReadText(dir + "/stdout.txt").find(text) != std::string::npos;
}

bool RealWindow::Running(const std::string& commandLine) { return !Shell("pgrep -f '^" + commandLine + "$'").empty(); }
