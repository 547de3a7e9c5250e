// The three fonts the program carries: the 8 × 8 default font, the stroked
// Triplex (1) and Gothic (4) fonts, and the 8 × 16 font of the text screen.
// All texts are code page 437 bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace fonts {

// How a text reaches the screen: pixels for the bitmap font, lines for strokes.
struct Painter {
    void (*pixel)(int x, int y);
    void (*line)(int x1, int y1, int x2, int y2);
};

// Width in pixels of the text in font 0, 1 or 4 at size 0–10 (the graphics layer's size rules).
int TextWidth(int font, int size, std::string_view text);
// Height in pixels of a line of text in that font and size.
int TextHeight(int font, int size);
// Draws the text with the top-left corner of its box at (x, y).
void DrawText(int font, int size, int x, int y, std::string_view text, const Painter& painter);

// The 8 × 16 glyph of a code page 437 character for the text screen: 16 rows, bit 7 leftmost.
const uint8_t* TextModeGlyph(uint8_t ch);

}  // namespace fonts
