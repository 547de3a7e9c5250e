/*
 * Measures text in square cells and draws each character as one diagonal line, whatever the font
 * or the character.
 */
#include "fonts.h"

namespace fonts {
int TextWidth(int, int size, std::string_view text) { return int(text.size()) * 8 * (size < 2 ? 1 : size); }
int TextHeight(int, int size) { return 8 * (size < 2 ? 1 : size); }
void DrawText(int, int size, int x, int y, std::string_view text, const Painter& p)
{
    int s = size < 2 ? 1 : size;
    for (std::size_t i = 0; i < text.size(); ++i) p.line(x + int(i) * 8 * s, y, x + int(i) * 8 * s + 6 * s, y + 6 * s);
}
const uint8_t* TextModeGlyph(uint8_t)
{
    // Static, so the returned pointer stays valid after the call.
    static const uint8_t box[16] = {0, 0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0, 0, 0, 0};
    return box;
}
}  // namespace fonts
