#include "stroke_text.h"

#include <algorithm>
#include <cstdint>

namespace fonts {
namespace {

// The text box on the design grid. Its top leaves room above the capitals
// for the accents of É and Ñ, so that text placed by its top sits inside
// the buttons and frames it is drawn in; its bottom is the descender line.
constexpr int kBoxTop = -38;
constexpr int kBoxBottom = 32;

// Pixels per design unit at size 4 (and size 0, the user scale 1): 7/16,
// which makes a capital about 18 pixels high and an average letter about
// 17 pixels wide, so that the captions fit their buttons.
constexpr int kDesignNum = 7, kDesignDen = 16;

struct Scale {
    int num, den;
};

Scale ScaleFor(int size)
{
    static constexpr Scale kBySize[11] = {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                          {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
    Scale s = kBySize[std::clamp(size, 0, 10)];
    return {s.num * kDesignNum, s.den * kDesignDen};
}

// Design units to pixels, rounded to the nearest pixel (halves upwards).
int ToPixels(int units, Scale s)
{
    long long twice = 2LL * units * s.num + s.den;
    long long den = 2LL * s.den;
    return int(twice >= 0 ? twice / den : -((-twice + den - 1) / den));
}

// Places each inked character of a text, left to right, and gives the text's
// width. A character advances the pen by its own width in whole pixels, so it
// lands on the same pixels wherever a text puts it, and a text drawn from its
// second character on lies exactly over the rest of itself. A run of blanks
// draws nothing and advances by its whole width rounded once: seven spaces are
// as wide as the design makes them, not seven roundings of one.
template <typename Place>
int Layout(const data::StrokeFont& font, Scale s, std::string_view text, Place place)
{
    int pen = 0, blankUnits = 0;
    for (char c : text) {
        const data::StrokeGlyph& g = font.glyphs[uint8_t(c)];
        if (g.count == 0) {
            blankUnits += g.right - g.left;
            continue;
        }
        pen += ToPixels(blankUnits, s);
        blankUnits = 0;
        place(g, pen);
        pen += ToPixels(g.right - g.left, s);
    }
    return pen + ToPixels(blankUnits, s);
}

}  // namespace

int StrokeTextWidth(const data::StrokeFont& font, int size, std::string_view text)
{
    return Layout(font, ScaleFor(size), text, [](const data::StrokeGlyph&, int) {});
}

// The pixel rows from the box's top row to its descender row, both included.
int StrokeTextHeight(int size) { return ToPixels(kBoxBottom - kBoxTop, ScaleFor(size)) + 1; }

void DrawStrokeText(const data::StrokeFont& font, int size, int x, int y, std::string_view text, const Painter& painter)
{
    Scale s = ScaleFor(size);
    Layout(font, s, text, [&](const data::StrokeGlyph& g, int pen) {
        bool down = false;
        int lastX = 0, lastY = 0;
        for (int i = 0; i < g.count; ++i) {
            data::StrokePoint p = font.points[g.first + i];
            if (p.x == data::kPenUp) {
                down = false;
                continue;
            }
            int px = x + pen + ToPixels(p.x - g.left, s);
            int py = y + ToPixels(p.y - kBoxTop, s);
            bool lone = !down && (i + 1 == g.count || font.points[g.first + i + 1].x == data::kPenUp);
            if (down || lone) painter.line(down ? lastX : px, down ? lastY : py, px, py);
            down = true;
            lastX = px;
            lastY = py;
        }
    });
}

}  // namespace fonts
