/*
 * Sends each measuring or drawing call to the stroked or the bitmap code according to the font
 * number. All three calls choose through Stroked, so a text is measured in the same font it is
 * drawn in.
 */
#include "fonts.h"

#include "bitmap_text.h"
#include "font_data.h"
#include "stroke_text.h"

namespace fonts {
namespace {

// Font numbers of the graphics layer; any other number draws the default font.
constexpr int kTriplexFont = 1;
constexpr int kGothicFont = 4;

// Null stands for the bitmap font, which covers every number but 1 and 4.
const data::StrokeFont* Stroked(int font)
{
    return font == kTriplexFont ? &data::kTriplex : font == kGothicFont ? &data::kGothic : nullptr;
}

}  // namespace

int TextWidth(int font, int size, std::string_view text)
{
    const data::StrokeFont* f = Stroked(font);
    return f ? StrokeTextWidth(*f, size, text) : BitmapTextWidth(size, text);
}

int TextHeight(int font, int size) { return Stroked(font) ? StrokeTextHeight(size) : BitmapTextHeight(size); }

void DrawText(int font, int size, int x, int y, std::string_view text, const Painter& painter)
{
    if (const data::StrokeFont* f = Stroked(font))
        DrawStrokeText(*f, size, x, y, text, painter);
    else
        DrawBitmapText(size, x, y, text, painter);
}

}  // namespace fonts
