// A stroked glyph as the generator works on it. Coordinates are in half
// units of the Hershey design grid (twice the source values, so that built
// accents can sit between source points); y grows downwards, the baseline
// is at 18, capitals reach up to -24.
#pragma once

#include <array>
#include <vector>

namespace fontgen {

struct Point {
    int x, y;
};
using Stroke = std::vector<Point>;  // one pen-down polyline

struct StrokeGlyph {
    bool present = false;
    int left = 0, right = 0;  // the pen starts at left; the advance is right − left
    std::vector<Stroke> strokes;
};

using StrokeFont = std::array<StrokeGlyph, 256>;  // by code page 437 code

// Heights on the design grid.
inline constexpr int kCapTop = -24;
inline constexpr int kXHeightTop = -10;
inline constexpr int kBaseline = 18;
inline constexpr int kDescender = 32;

}  // namespace fontgen
