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
// 1 for each row drawn on since the host last took them (TakeChangedRows).
extern uint8_t rowChanged[ScreenHeight];
extern Settings settings;
// True in graphics mode, false while the text screen is shown.
extern bool graphicsMode;

inline bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight; }
inline void Plot(int x, int y, int colour)
{
    if (OnScreen(x, y)) {
        pixels[y][x] = uint8_t(colour & 15);
        rowChanged[y] = 1;
    }
}
// Back to the defaults of a fresh graphics mode, the screen black.
void ResetGraphics();
void MarkAllChanged();

}  // namespace screen
