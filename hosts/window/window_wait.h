// Waiting for the window's next event without looking at the controllers every
// millisecond, as SDL's own wait does while a joystick is open: the wait sleeps
// on the window system's connection (X11's or Wayland's), the controllers' device
// files and a wake-up of its own, and lets SDL read whichever of them stirred.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

struct wl_display;

class WindowWait {
public:
    // Finds the window system's connection; without one (neither X11 nor Wayland) SDL's own wait serves.
    void Open(SDL_Window* window);
    void Close();
    // The device files of the controllers plugged in now (SDL_JoystickPathForIndex).
    void WatchControllers();
    // Wakes a wait in progress or the next one; from any thread, and from a signal handler.
    static void Wake();
    // Waits up to timeoutMs (−1 for ever) for an event in SDL's queue; true if one is there.
    bool Wait(int timeoutMs);

private:
    // Wayland's reading protocol around the sleep: false if SDL's queue of the display's
    // events is not empty; otherwise the display's reading is held for the sleep and
    // `events` says what to wait for on its descriptor.
    bool PrepareWaylandSleep(short& events);
    void EndWaylandSleep(bool readable);

    int display_ = -1;
    wl_display* wayland_ = nullptr;  // the display SDL reads, when it is Wayland's
    std::vector<int> controllers_;
    static int wake_;
};
