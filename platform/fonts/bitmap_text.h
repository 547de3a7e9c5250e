// Text in the 8 × 8 default font: each bit of a glyph an n × n block.
#pragma once

#include <string_view>

#include "fonts.h"

namespace fonts {

int BitmapTextWidth(int size, std::string_view text);
int BitmapTextHeight(int size);
void DrawBitmapText(int size, int x, int y, std::string_view text, const Painter& painter);

}  // namespace fonts
