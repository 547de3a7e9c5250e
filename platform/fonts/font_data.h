// The font tables, generated at build time from the font sources (see
// tools/fontgen) into font_data.cpp.
#pragma once

#include <climits>
#include <cstdint>

namespace fonts::data {

// Stroked glyph points on the design grid: half units of the Hershey grid,
// y downwards, baseline at 18, capital tops at -24, descenders down to 32.
struct StrokePoint {
    int8_t x, y;
};
inline constexpr int8_t kPenUp = INT8_MIN;  // a point with this x lifts the pen

// A glyph's points are points[first] … points[first + count − 1]; the pen
// starts at `left`, and the advance is right − left. An absent glyph has
// zero advance and no points.
struct StrokeGlyph {
    int16_t left, right;
    uint16_t first, count;
};

struct StrokeFont {
    const StrokeGlyph* glyphs;  // 256, by code page 437 code
    const StrokePoint* points;
};

extern const StrokeFont kTriplex;
extern const StrokeFont kGothic;

// Bitmap glyphs, one byte a row, bit 7 leftmost.
extern const uint8_t kDefaultFont[256][8];
extern const uint8_t kTextScreenFont[256][16];

}  // namespace fonts::data
