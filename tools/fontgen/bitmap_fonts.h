// The two bitmap fonts of the program, one glyph per code page 437 code,
// taken from console fonts through their Unicode tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "psf_font.h"

namespace fontgen {

template <std::size_t Rows>
using CodePageFont = std::array<std::array<uint8_t, Rows>, 256>;

// The glyph of every code from the first font that has its code point (or a
// look-alike), in order. Codes that none has are listed in `missing`.
template <std::size_t Rows>
CodePageFont<Rows> BuildCodePageFont(const std::vector<BitmapFont>& sources, std::vector<unsigned>& missing);

extern template CodePageFont<8> BuildCodePageFont<8>(const std::vector<BitmapFont>&, std::vector<unsigned>&);
extern template CodePageFont<16> BuildCodePageFont<16>(const std::vector<BitmapFont>&, std::vector<unsigned>&);

}  // namespace fontgen
