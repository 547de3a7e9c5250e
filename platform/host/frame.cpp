/*
 * Turns the machine's current screen into an RGB picture and tells whether that screen has
 * changed. Both paths ask TextMode, then read either the graphics pixels and pointer or the text
 * cells and cursor. Changed keeps a snapshot between calls, while Compose keeps nothing and
 * redraws the whole picture.
 */
#include "frame.h"

#include "fonts.h"
#include "graphics.h"
#include "machine.h"
#include "textscreen.h"

namespace {
// The arrow: 'X' outline (black), 'W' body (white).
constexpr const char* arrow[] = {
    "X          ", "XX         ", "XWX        ", "XWWX       ", "XWWWX      ", "XWWWWX     ",
    "XWWWWWX    ", "XWWWWWWX   ", "XWWWWWWWX  ", "XWWWWWWWWX ", "XWWWWWXXXXX", "XWWXWWX    ",
    "XWX XWWX   ", "XX  XWWX   ", "X    XWWX  ", "     XWWX  ", "      XX   ",
};

// The arrow's top left corner sits at the pointer position. Pixels past the right or bottom edge
// are dropped, so near those edges only part of it is drawn.
void DrawPointer(frame::Picture& p)
{
    int px = machine::PointerX(), py = machine::PointerY();
    for (int r = 0; r < int(sizeof arrow / sizeof arrow[0]); ++r)
        for (int c = 0; arrow[r][c]; ++c) {
            int x = px + c, y = py + r;
            if (arrow[r][c] == ' ' || x >= p.width || y >= p.height) continue;
            p.rgb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = arrow[r][c] == 'X' ? 0x000000 : 0xFFFFFF;
        }
}
}  // namespace

namespace frame {

// Packs what is visible into bytes and compares them with the stored snapshot. A true result
// stores the new state, so asking again at once gives false; the first call is true because last
// is still empty.
bool Changed(bool showCursor)
{
    static std::vector<uint8_t> last, now;
    now.clear();
    // The mode goes first, so a text snapshot can't equal a graphics one.
    now.push_back(uint8_t(TextMode()));
    if (!TextMode()) {
        const uint8_t* px = ScreenPixels();
        now.insert(now.end(), px, px + ScreenWidth * ScreenHeight);
        int pointer[3] = {machine::PointerVisible(), machine::PointerX(), machine::PointerY()};
        now.insert(now.end(), reinterpret_cast<uint8_t*>(pointer), reinterpret_cast<uint8_t*>(pointer + 3));
    } else {
        for (int r = 0; r < textscreen::Rows; ++r)
            for (int c = 0; c < textscreen::Columns; ++c) {
                now.push_back(textscreen::At(c, r).ch);
                now.push_back(textscreen::At(c, r).attribute);
            }
        now.push_back(uint8_t(showCursor));
        now.push_back(uint8_t(textscreen::CursorColumn()));
        now.push_back(uint8_t(textscreen::CursorRow()));
    }
    if (now == last) return false;
    last.swap(now);
    return true;
}

bool TextMode() { return !ingraphmode(); }

void Compose(Picture& p, bool showCursor)
{
    if (!TextMode()) {
        p.width = ScreenWidth;
        p.height = ScreenHeight;
        p.rgb.resize(std::size_t(p.width) * std::size_t(p.height));
        const uint8_t* px = ScreenPixels();
        for (std::size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = Palette[px[i] & 15];
        if (machine::PointerVisible()) DrawPointer(p);
        return;
    }
    p.width = textscreen::Columns * 8;
    p.height = textscreen::Rows * 16;
    p.rgb.resize(std::size_t(p.width) * std::size_t(p.height));
    for (int r = 0; r < textscreen::Rows; ++r)
        for (int c = 0; c < textscreen::Columns; ++c) {
            const textscreen::Cell& cell = textscreen::At(c, r);
            const uint8_t* glyph = fonts::TextModeGlyph(cell.ch);
            // The low four bits are the ink, the next three the ground, and bit 7 is ignored: 0x9F
            // gives colour 15 on colour 1.
            uint32_t fg = Palette[cell.attribute & 15], bg = Palette[(cell.attribute >> 4) & 7];
            bool cursorHere = showCursor && c == textscreen::CursorColumn() && r == textscreen::CursorRow();
            for (int gy = 0; gy < 16; ++gy) {
                uint8_t bits = glyph[gy];
                // The cursor fills glyph rows 13 and 14 with the cell's own ink.
                if (cursorHere && gy >= 13 && gy <= 14) bits = 0xFF;
                uint32_t* out = &p.rgb[std::size_t(r * 16 + gy) * std::size_t(p.width) + std::size_t(c * 8)];
                for (int gx = 0; gx < 8; ++gx) out[gx] = (bits & (0x80 >> gx)) ? fg : bg;
            }
        }
}

}  // namespace frame
