// Puts the composed picture on the window's own surface through ScaledPicture
// (4:3 kept, every pixel the same size, changed pixels only), and sends the
// window system only the rectangles that changed.
#pragma once

#include <SDL.h>

#include <vector>

#include "frame.h"
#include "scaled_picture.h"
#include "window_settings.h"

class WindowSurface {
public:
    // Draws the picture; everything again after a resize, a mode change or when asked,
    // else what differs from the last frame in the columns of each row that changed names.
    void Show(SDL_Window* window, const frame::Picture& picture, const std::vector<ChangedSpan>& changed,
              bool everything);
    // Fills the window sharply (the default) or shows whole multiples only.
    void SetScaling(window_settings::Scaling scaling);
    // The colours the picture's numbers are shown in.
    void SetColours(palettes::Vision vision);
    // Where a window position falls on the 640 × 480 screen.
    void ToScreen(int windowX, int windowY, int& x, int& y) const { scaled_.ToScreen(windowX, windowY, x, y); }

private:
    ScaledPicture scaled_;
    SDL_PixelFormat* format_ = nullptr;  // the surface's, for which the colours were mapped
    palettes::Vision vision_ = palettes::Vision::Usual;
    std::vector<SDL_Rect> rects_;
};
