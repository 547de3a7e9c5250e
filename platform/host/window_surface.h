// Puts the composed picture on the window's own surface, scaled with its
// 4:3 shape and square nearest-neighbour pixels, sending only the tiles that
// changed since the last frame, looked for only in the rows that were drawn on:
// the growing fractal touches a few hundred pixels a frame, and sending those
// alone keeps the window cheap.
#pragma once

#include <SDL.h>

#include <vector>

#include "frame.h"

class WindowSurface {
public:
    // Draws the picture; everything again after a resize, a mode change or when asked,
    // else what differs from the last frame in the columns of each row that changed names.
    void Show(SDL_Window* window, const frame::Picture& picture, const std::vector<ChangedSpan>& changed,
              bool everything);
    // Where a window position falls on the 640 × 480 screen.
    void ToScreen(int windowX, int windowY, int& x, int& y) const;

private:
    void Layout(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight);

    int windowWidth_ = 0, windowHeight_ = 0;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int left_ = 0, top_ = 0, width_ = 1, height_ = 1;  // the picture's place in the window
    std::vector<int> sourceColumn_;                     // for each window column inside it
    std::vector<int> firstColumn_, firstRow_;           // for each source column and row
    std::vector<uint8_t> last_;
    std::vector<char> dirty_;
    std::vector<SDL_Rect> rects_;
    SDL_PixelFormat* format_ = nullptr;
    uint32_t colours_[16] = {};  // the palette in the surface's pixel format
};
