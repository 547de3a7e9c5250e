// Counting pixels, on the screen the unit tests draw on or in a shot of the
// script driver. Rectangles include both corners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics.h"
#include "script_run.h"

// Pixels of the colour number on the whole screen, or in a rectangle of it.
inline int CountOnScreen(int colour)
{
    int n = 0;
    const uint8_t* p = ScreenPixels();
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) n += p[i] == colour;
    return n;
}

inline int CountOnScreen(int x1, int y1, int x2, int y2, int colour)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += getpixel(x, y) == colour;
    return n;
}

// Pixels of the colour number in a rectangle of a shot.
inline int CountInShot(const Png& png, int x1, int y1, int x2, int y2, int colour)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += png.ColourAt(x, y) == colour;
    return n;
}

// The screen's colour numbers as they are now, row by row.
inline std::vector<uint8_t> ScreenCopy() { return {ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight}; }

// Pixels that differ between two copies of the screen, or between two shots
// (−1 for shots of different sizes).
inline int PixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

inline int PixelsDiffering(const Png& a, const Png& b)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
}
