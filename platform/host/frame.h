// The picture the player sees: the graphics screen with the mouse pointer
// over it, or the text screen, as colour numbers of the default palette.
#pragma once

#include <cstdint>
#include <vector>

namespace frame {

// The default palette, 0xRRGGBB.
constexpr uint32_t Palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour numbers 0–15, row by row
};

// True while the text screen is what the player sees.
bool TextMode();
// Graphics: 640 × 480 with the pointer while it is shown. Text: 640 × 400 from the 8 × 16 font,
// with the cursor when showCursor.
void Compose(Picture& picture, bool showCursor);

}  // namespace frame
