// The picture the player sees: the graphics screen with the mouse pointer
// over it, or the text screen, as 0xRRGGBB pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace frame {

constexpr uint32_t Palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
};

// True while the text screen is what the player sees.
bool TextMode();
// True if what the player would see differs from the last call's (cheap: no composing).
bool Changed(bool showCursor);
// Graphics: 640 × 480 with the pointer while it is shown. Text: 640 × 400 from the 8 × 16 font.
void Compose(Picture& picture, bool showCursor);

}  // namespace frame
