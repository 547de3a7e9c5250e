// The composed picture scaled into a buffer of 32-bit pixels (a window's own
// surface, a page's view) with every pixel the same size (sharp_scale), kept
// up to date from frame to frame by redrawing only what differs from the last
// frame in the rows and columns that were drawn on: the growing fractal
// touches a few hundred pixels a frame, and scaling those alone keeps a host cheap.
#pragma once

#include <cstdint>
#include <vector>

#include "frame.h"
#include "sharp_scale.h"

class ScaledPicture {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The 16 colours as the buffer holds them (one byte a channel); changing them redraws all.
    void SetColours(const uint32_t colours[16]);
    // Fills the buffer sharply (the default) or shows whole multiples only, in black borders.
    void SetWholeMultiples(bool whole);
    // Brings pixels (width × height, pitch bytes a row) up to date with picture: everything
    // after a change of size or settings or when asked (borders included), else what differs
    // from the last frame in the columns changed names. Returns the rectangles redrawn, one per
    // band of 16 picture rows, or one for the whole buffer.
    const std::vector<Rect>& Update(uint32_t* pixels, int width, int height, int pitch, const frame::Picture& picture,
                                    const std::vector<ChangedSpan>& changed, bool everything);
    // Where a buffer position falls on the 640 × 480 screen.
    void ToScreen(int bufferX, int bufferY, int& x, int& y) const;

private:
    void Layout(int width, int height, int sourceWidth, int sourceHeight);
    // Buffer pixels [dx0, dx1) of rows [dy0, dy1) inside the picture's box, from the picture.
    void Draw(uint32_t* pixels, int pitch, const frame::Picture& picture, int dy0, int dy1, int dx0, int dx1) const;

    int bufferWidth_ = 0, bufferHeight_ = 0;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    bool whole_ = false;
    bool stale_ = true;  // settings or colours changed since the last update
    sharp_scale::Box box_;
    std::vector<sharp_scale::Tap> columns_, rows_;  // for each buffer column and row inside the box
    // For each source column and row: the first buffer one reaching it, and the first past it.
    std::vector<int> firstColumn_, pastColumn_, firstRow_, pastRow_;
    std::vector<uint8_t> last_;
    std::vector<char> dirty_;
    std::vector<Rect> rects_;
    uint32_t colours_[16] = {};
};
