// Puts the composed picture on the window's own surface, scaled with its
// 4:3 shape and every pixel the same size (sharp_scale), sending only the tiles that
// changed since the last frame, looked for only in the rows that were drawn on:
// the growing fractal touches a few hundred pixels a frame, and sending those
// alone keeps the window cheap.
#pragma once

#include <SDL.h>

#include <vector>

#include "frame.h"
#include "sharp_scale.h"
#include "window_settings.h"

class WindowSurface {
public:
    // Draws the picture; everything again after a resize, a mode change or when asked,
    // else what differs from the last frame in the columns of each row that changed names.
    void Show(SDL_Window* window, const frame::Picture& picture, const std::vector<ChangedSpan>& changed,
              bool everything);
    // Fills the window sharply (the default) or shows whole multiples only.
    void SetScaling(window_settings::Scaling scaling);
    // Where a window position falls on the 640 × 480 screen.
    void ToScreen(int windowX, int windowY, int& x, int& y) const;

private:
    void Layout(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight);
    // Window pixels [dx0, dx1) of rows [dy0, dy1) inside the picture's box, from the picture.
    void Draw(SDL_Surface* surface, const frame::Picture& picture, int dy0, int dy1, int dx0, int dx1);

    int windowWidth_ = 0, windowHeight_ = 0;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int left_ = 0, top_ = 0, width_ = 1, height_ = 1;  // the picture's place in the window
    window_settings::Scaling scaling_ = window_settings::Scaling::Sharp;
    std::vector<sharp_scale::Tap> columns_, rows_;      // for each window column and row inside it
    // For each source column and row: the first window one reaching it, and the first past it.
    std::vector<int> firstColumn_, pastColumn_, firstRow_, pastRow_;
    std::vector<uint8_t> last_;
    std::vector<char> dirty_;
    std::vector<SDL_Rect> rects_;
    SDL_PixelFormat* format_ = nullptr;
    uint32_t colours_[16] = {};  // the palette in the surface's pixel format
};
