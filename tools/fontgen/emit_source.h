// Writes the font tables as C++ source for platform/fonts/font_data.h.
#pragma once

#include <ostream>
#include <string>

#include "bitmap_fonts.h"
#include "stroke_glyph.h"

namespace fontgen {

struct FontSet {
    CodePageFont<8> defaultFont;
    CodePageFont<16> textScreenFont;
    StrokeFont triplex, gothic;
    std::string sources;  // named in the header comment
};

// Throws std::runtime_error when a coordinate or count does not fit the table types.
void EmitFontSource(std::ostream& out, const FontSet& fonts);

}  // namespace fontgen
