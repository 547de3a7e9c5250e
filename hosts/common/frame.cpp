/*
 * Builds the picture from the machine's screen as palette numbers: graphics pixels are copied and
 * the arrow is stamped on top, while text cells are drawn from font glyphs. Compose makes a whole
 * picture from nothing. Composer::Update calls it for the first frame, after a change of mode and
 * when the text differs, and otherwise patches the graphics picture in place. Patching relies on
 * the caller passing the same picture each time, unaltered, because the remembered pointer place
 * describes what that picture holds.
 */
#include "frame.h"

#include <algorithm>
#include <cstring>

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

constexpr int PointerRows = int(sizeof arrow / sizeof arrow[0]);
constexpr int PointerColumns = 11;

void DrawPointer(frame::Picture& p)
{
    int px = machine::PointerX(), py = machine::PointerY();
    for (int r = 0; r < PointerRows; ++r)
        for (int c = 0; arrow[r][c]; ++c) {
            int x = px + c, y = py + r;
            // Clips at the right and bottom edges only, so the pointer's position must not be
            // negative.
            if (arrow[r][c] == ' ' || x >= p.width || y >= p.height) continue;
            p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = arrow[r][c] == 'X' ? 0 : 15;
        }
}
}  // namespace

namespace frame {

bool TextMode() { return !ingraphmode(); }

void Compose(Picture& p, bool showCursor)
{
    if (!TextMode()) {
        p.width = ScreenWidth;
        p.height = ScreenHeight;
        p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
        std::memcpy(p.pixels.data(), ScreenPixels(), p.pixels.size());
        if (machine::PointerVisible()) DrawPointer(p);
        return;
    }
    p.width = textscreen::Columns * 8;
    p.height = textscreen::Rows * 16;
    p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
    for (int r = 0; r < textscreen::Rows; ++r)
        for (int c = 0; c < textscreen::Columns; ++c) {
            const textscreen::Cell& cell = textscreen::At(c, r);
            const uint8_t* glyph = fonts::TextModeGlyph(cell.ch);
            // The low four bits are the foreground and the next three the background; the top bit
            // is dropped, so 0x1F and 0x9F both give 15 on 1.
            uint8_t fg = cell.attribute & 15, bg = (cell.attribute >> 4) & 7;
            bool cursorHere = showCursor && c == textscreen::CursorColumn() && r == textscreen::CursorRow();
            for (int gy = 0; gy < 16; ++gy) {
                uint8_t bits = glyph[gy];
                // The cursor fills two scan lines near the cell's foot with the foreground colour,
                // hiding that part of the glyph.
                if (cursorHere && gy >= 13 && gy <= 14) bits = 0xFF;
                uint8_t* out = &p.pixels[std::size_t(r * 16 + gy) * std::size_t(p.width) + std::size_t(c * 8)];
                for (int gx = 0; gx < 8; ++gx) out[gx] = (bits & (0x80 >> gx)) ? fg : bg;
            }
        }
}

void Composer::Update(Picture& p, std::vector<ChangedSpan>& changed, bool showCursor)
{
    const bool graphics = !TextMode();
    if (!graphics) {
        // A hidden cursor counts as cell -1, so each blink differs from the last call and has the
        // text composed again.
        int cursor = showCursor ? textscreen::CursorRow() * textscreen::Columns + textscreen::CursorColumn() : -1;
        bool same = composed_ && !graphics_ && textRevision_ == textscreen::Revision() && cursor_ == cursor;
        const int width = textscreen::Columns * 8;
        changed.assign(std::size_t(textscreen::Rows * 16), same ? ChangedSpan{} : ChangedSpan{0, int16_t(width - 1)});
        if (!same) Compose(p, showCursor);
        composed_ = true;
        graphics_ = false;
        textRevision_ = textscreen::Revision();
        cursor_ = cursor;
        return;
    }
    changed.resize(ScreenHeight);
    TakeChangedSpans(changed.data());
    if (!composed_ || !graphics_) {
        Compose(p, showCursor);
        changed.assign(ScreenHeight, ChangedSpan{0, ScreenWidth - 1});
    } else {
        // Where the pointer was and where it is are composed again too.
        const bool visible = machine::PointerVisible();
        const int x = machine::PointerX(), y = machine::PointerY();
        for (int row = 0; row < PointerRows; ++row) {
            // The old arrow exists only in the picture, so copying the screen over its rows erases
            // it. Near the edge the span is cut: a left column of 635 ends at 639, not 645.
            if (pointerTop_ >= 0 && pointerTop_ + row < ScreenHeight)
                changed[std::size_t(pointerTop_ + row)].Add(pointerLeft_, std::min(pointerLeft_ + PointerColumns, ScreenWidth) - 1);
            if (visible && y + row < ScreenHeight)
                changed[std::size_t(y + row)].Add(x, std::min(x + PointerColumns, ScreenWidth) - 1);
        }
        for (int row = 0; row < ScreenHeight; ++row) {
            const ChangedSpan& span = changed[std::size_t(row)];
            if (span.left > span.right) continue;
            std::size_t at = std::size_t(row) * ScreenWidth + std::size_t(span.left);
            std::memcpy(&p.pixels[at], ScreenPixels() + at, std::size_t(span.right - span.left + 1));
        }
        // Has to follow the copying, which would otherwise overwrite the arrow.
        if (visible) DrawPointer(p);
    }
    // Text mode leaves these two stale, which does no harm: the return to graphics composes
    // everything without reading them.
    pointerTop_ = machine::PointerVisible() ? machine::PointerY() : -1;
    pointerLeft_ = machine::PointerX();
    composed_ = true;
    graphics_ = true;
}

}  // namespace frame
