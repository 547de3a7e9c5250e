// Console bitmap fonts (PSF version 1 or 2, gzip-compressed or not) with
// their Unicode tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct BitmapFont {
    int height = 0;                                    // rows per glyph; glyphs are 8 pixels wide
    std::map<char32_t, std::vector<uint8_t>> glyphs;  // code point → rows, bit 7 leftmost
};

// Reads an 8-pixel-wide font; throws std::runtime_error when the file is
// unreadable, not a PSF font, of another width or without a Unicode table.
BitmapFont ReadPsfFont(const std::string& path);

}  // namespace fontgen
