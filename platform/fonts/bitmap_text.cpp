/*
 * Draws and measures text in square cells of 8 pixels times the size. Width, height and drawing
 * share BlockSize, so a measured box matches what is drawn.
 */
#include "bitmap_text.h"

#include <algorithm>
#include <cstdint>

#include "font_data.h"

namespace fonts {
namespace {

// Size 0 draws as size 1; sizes stop at 10.
int BlockSize(int size) { return std::clamp(size, 1, 10); }

}  // namespace

int BitmapTextWidth(int size, std::string_view text) { return 8 * BlockSize(size) * int(text.size()); }

int BitmapTextHeight(int size) { return 8 * BlockSize(size); }

void DrawBitmapText(int size, int x, int y, std::string_view text, const Painter& painter)
{
    int n = BlockSize(size);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps codes above 127 from becoming negative indexes where char is signed.
        const uint8_t* rows = data::kDefaultFont[uint8_t(text[i])];
        // At size 2 the third character starts 32 pixels right of x.
        int left = x + int(i) * 8 * n;
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b)
                if (rows[r] & (0x80 >> b))
                    for (int dy = 0; dy < n; ++dy)
                        for (int dx = 0; dx < n; ++dx) painter.pixel(left + b * n + dx, y + r * n + dy);
    }
}

const uint8_t* TextModeGlyph(uint8_t ch) { return data::kTextScreenFont[ch]; }

}  // namespace fonts
