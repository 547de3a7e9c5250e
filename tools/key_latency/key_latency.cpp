// key_latency [--pad FILE] [--settle] WINDOW X Y WIDTH HEIGHT KEY TIMES
// Presses KEY TIMES times and, for each press, measures how long the window takes
// to show a change in the given rectangle of its own pixels. Prints the delays in
// milliseconds, one a line.
// KEY is a keysym pressed through the X test extension, or with --pad a button of
// the virtual controller of the program started with TRIQUEL_VIRTUAL_PAD=FILE
// ("a", "y", "start" …), pressed by appending "KEY down" to FILE.
// With --settle each press waits, before the next, for the rectangle to show again
// what it showed before it: for a key whose effect is drawn for a while and ends as
// it began (Dinamitorio's NUEVO button, held down while the new board is drawn).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

struct Strip {
    Display* display;
    Window window;
    int x, y, width, height;
};

std::vector<char> Grab(const Strip& s)
{
    XImage* image = XGetImage(s.display, s.window, s.x, s.y, unsigned(s.width), unsigned(s.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> pixels(image->data, image->data + std::size_t(image->bytes_per_line) * std::size_t(s.height));
    XDestroyImage(image);
    return pixels;
}

// The key or the controller's button, pressed and let go.
class Key {
public:
    Key(Display* display, const char* name, const char* padFile) : display_(display), name_(name)
    {
        if (padFile) pad_ = open(padFile, O_WRONLY | O_APPEND | O_CLOEXEC);
        else code_ = XKeysymToKeycode(display, XStringToKeysym(name));
    }
    bool Usable() const { return pad_ >= 0 || code_ != 0; }
    void Set(bool down)
    {
        if (pad_ >= 0) {
            std::string line = name_ + (down ? " down\n" : " up\n");
            if (write(pad_, line.data(), line.size()) != ssize_t(line.size())) std::perror("key_latency");
            return;
        }
        XTestFakeKeyEvent(display_, code_, down ? True : False, 0);
        XSync(display_, False);
    }

private:
    Display* display_;
    std::string name_;
    int pad_ = -1;
    KeyCode code_ = 0;
};

// Presses the key and waits for the strip to change from before: milliseconds, or −1.
double Press(const Strip& strip, Key& key, const std::vector<char>& before)
{
    auto pressed = Clock::now();
    key.Set(true);
    double millis = -1;
    while (Clock::now() - pressed < std::chrono::seconds(2)) {
        if (Grab(strip) != before) {
            millis = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
            break;
        }
    }
    key.Set(false);
    return millis;
}
}  // namespace

int main(int argc, char** argv)
{
    const char* padFile = nullptr;
    bool settle = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
        if (std::strcmp(argv[first], "--pad") == 0 && first + 1 < argc) padFile = argv[++first];
        else if (std::strcmp(argv[first], "--settle") == 0) settle = true;
        else break;
    }
    if (argc - first != 7) {
        std::fprintf(stderr, "usage: key_latency [--pad FILE] [--settle] WINDOW X Y WIDTH HEIGHT KEY TIMES\n");
        return 2;
    }
    char** arg = argv + first;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "key_latency: no display\n");
        return 1;
    }
    Strip strip{display, Window(std::strtoul(arg[0], nullptr, 0)), std::atoi(arg[1]), std::atoi(arg[2]),
                std::atoi(arg[3]), std::atoi(arg[4])};
    Key key(display, arg[5], padFile);
    int times = std::atoi(arg[6]);
    if (!key.Usable() || strip.width <= 0 || strip.height <= 0) return 2;

    for (int i = 0; i < times; ++i) {
        std::vector<char> before = Grab(strip);
        double millis = Press(strip, key, before);
        std::printf("%.1f\n", millis);
        std::fflush(stdout);
        for (auto pressed = Clock::now(); settle && Clock::now() - pressed < std::chrono::seconds(10);) {
            if (Grab(strip) == before) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Presses fall at every point of the window's frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(90 + 37 * (i % 5)));
    }
    XCloseDisplay(display);
    return 0;
}
