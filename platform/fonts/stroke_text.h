// Text in a stroked font: the design grid scaled by the text size.
#pragma once

#include <string_view>

#include "font_data.h"
#include "fonts.h"

namespace fonts {

int StrokeTextWidth(const data::StrokeFont& font, int size, std::string_view text);
int StrokeTextHeight(int size);
void DrawStrokeText(const data::StrokeFont& font, int size, int x, int y, std::string_view text, const Painter& painter);

}  // namespace fonts
