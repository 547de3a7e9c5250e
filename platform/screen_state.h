// The graphics layer's screen and drawing settings, shared by its parts.
#pragma once

#include <cstdint>

#include "graphics.h"

namespace screen {

struct Settings {
    int colour = White;
    int fillColour = White;
    int background = Black;
    int font = DefaultFont;
    int textSize = 1;
    int horizontal = LeftText;
    int vertical = TopText;
};

extern uint8_t pixels[ScreenHeight][ScreenWidth];
// What was drawn on in each row since the host last took it (TakeChangedSpans).
extern ChangedSpan changed[ScreenHeight];
extern Settings settings;
// True in graphics mode, false while the text screen is shown.
extern bool graphicsMode;

inline bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight; }
inline void Plot(int x, int y, int colour)
{
    if (OnScreen(x, y)) {
        pixels[y][x] = uint8_t(colour & 15);
        changed[y].Add(x, x);
    }
}
// Bresenham's line in the current colour, its pixels charged as plotted (no call's cost).
void DrawLine(int x1, int y1, int x2, int y2);
// Back to the defaults of a fresh graphics mode, the screen black.
void ResetGraphics();
void MarkAllChanged();

}  // namespace screen
