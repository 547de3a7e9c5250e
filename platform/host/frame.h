// The picture the player sees: the graphics screen with the mouse pointer
// over it, or the text screen, as colour numbers of the default palette.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics.h"

namespace frame {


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
