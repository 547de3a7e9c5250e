// Whether the player has left the window: another window has the keyboard,
// or the window is minimised or hidden. A window that never heard of its
// focus (no window manager gives it) counts as not left.
#pragma once

#include <SDL.h>

class WindowFocus {
public:
    // Takes one of the window's events (SDL_WindowEvent's event).
    void Take(Uint8 windowEvent)
    {
        switch (windowEvent) {
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
        default: break;
        }
    }
    bool Left() const { return unfocused_ || minimised_ || hidden_; }

private:
    bool unfocused_ = false, minimised_ = false, hidden_ = false;
};
