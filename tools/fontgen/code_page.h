// The Unicode code point shown for each of the 256 code page 437 codes,
// including the pictures of the control codes that the text screen shows.
#pragma once

#include <array>

#include "cp437_table.h"

namespace fontgen {

inline constexpr std::array<char32_t, 32> kControlPictures = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t CodePointOf(unsigned code)
{
    if (code < 0x20) return kControlPictures[code];
    if (code == 0x7F) return 0x2302;
    if (code < 0x80) return code;
    return cp437::upperHalf[code - 0x80];
}

}  // namespace fontgen
