/*
 * Keeps the text style and justification in the shared settings and draws text through the font
 * code. outtextxy measures the text, moves the point to the top-left corner of its box, then
 * passes TextPixel and TextLine as the means of drawing.
 */
#include <algorithm>

#include "draw_cost.h"
#include "fonts.h"
#include "graphics.h"
#include "screen_state.h"

using screen::settings;

void settextstyle(int font, int /*direction*/, int size)
{
    settings.font = (font == TriplexFont || font == GothicFont) ? font : DefaultFont;
    settings.textSize = std::clamp(size, 0, 10);
}

void settextjustify(int horizontal, int vertical)
{
    settings.horizontal = horizontal;
    settings.vertical = vertical;
}

int textwidth(const std::string& text) { return fonts::TextWidth(settings.font, settings.textSize, text); }
int textheight(const std::string& text) { (void)text; return fonts::TextHeight(settings.font, settings.textSize); }

namespace {
void TextPixel(int x, int y)
{
    screen::Plot(x, y, settings.colour);
    drawcost::Pixels(1);
}

// The pixels are charged inside DrawLine; the operation's entry is charged once by outtextxy, not
// per stroke.
void TextLine(int x1, int y1, int x2, int y2)
{
    drawcost::Segment();
    screen::DrawLine(x1, y1, x2, y2);
}
}  // namespace

void outtextxy(int x, int y, const std::string& text)
{
    int w = textwidth(text), h = fonts::TextHeight(settings.font, settings.textSize);
    // Centred at x = 100, a text 48 pixels wide starts at 76. Other values leave x as the left
    // edge.
    if (settings.horizontal == CenterText) x -= w / 2;
    else if (settings.horizontal == 2) x -= w;  // right-aligned
    // Values other than 0 and 1 leave y as the top.
    if (settings.vertical == 1) y -= h / 2;      // centred
    else if (settings.vertical == 0) y -= h;     // bottom
    drawcost::Call();
    drawcost::Glyphs(text.size());
    fonts::DrawText(settings.font, settings.textSize, x, y, text, fonts::Painter{TextPixel, TextLine});
}
