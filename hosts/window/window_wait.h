// Waiting for the window's next event without looking at the controllers every
// millisecond, as SDL's own wait does while a joystick is open: the wait sleeps
// on the window system's connection, the controllers' device files and a wake-up
// of its own, and lets SDL read whichever of them stirred.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

class WindowWait {
public:
    // Finds the window system's connection; without one (not X11) SDL's own wait serves.
    void Open(SDL_Window* window);
    void Close();
    // The device files of the controllers plugged in now (SDL_JoystickPathForIndex).
    void WatchControllers();
    // Wakes a wait in progress or the next one; from any thread, and from a signal handler.
    static void Wake();
    // Waits up to timeoutMs (−1 for ever) for an event in SDL's queue; true if one is there.
    bool Wait(int timeoutMs);

private:
    int display_ = -1;
    std::vector<int> controllers_;
    static int wake_;
};
