// key_latency WINDOW X Y WIDTH HEIGHT KEYSYM TIMES
// Presses KEYSYM (through the X test extension) TIMES times and, for each press,
// measures how long the window takes to show a change in the given rectangle of
// its own pixels. Prints the delays in milliseconds, one a line.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

std::vector<char> Grab(Display* display, Window window, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> pixels(image->data, image->data + std::size_t(image->bytes_per_line) * std::size_t(height));
    XDestroyImage(image);
    return pixels;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: key_latency WINDOW X Y WIDTH HEIGHT KEYSYM TIMES\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "key_latency: no display\n");
        return 1;
    }
    Window window = Window(std::strtoul(argv[1], nullptr, 0));
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]), width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[6]));
    int times = std::atoi(argv[7]);
    if (key == 0 || width <= 0 || height <= 0) return 2;

    for (int i = 0; i < times; ++i) {
        std::vector<char> before = Grab(display, window, x, y, width, height);
        XTestFakeKeyEvent(display, key, True, 0);
        XSync(display, False);
        auto pressed = Clock::now();
        double millis = -1;
        while (Clock::now() - pressed < std::chrono::seconds(2)) {
            if (Grab(display, window, x, y, width, height) != before) {
                millis = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                break;
            }
        }
        XTestFakeKeyEvent(display, key, False, 0);
        XSync(display, False);
        std::printf("%.1f\n", millis);
        std::fflush(stdout);
        // Presses fall at every point of the window's frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(90 + 37 * (i % 5)));
    }
    XCloseDisplay(display);
    return 0;
}
