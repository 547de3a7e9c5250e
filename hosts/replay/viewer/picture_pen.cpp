#include "picture_pen.h"

#include <algorithm>
#include <cstdlib>

#include "fonts.h"
#include "graphics.h"

namespace picture_pen {

namespace {

frame::Picture* canvas = nullptr;
int ink = White;

void Dot(int x, int y)
{
    if (x >= 0 && y >= 0 && x < canvas->width && y < canvas->height)
        canvas->pixels[std::size_t(y) * std::size_t(canvas->width) + std::size_t(x)] = uint8_t(ink);
}

void Line(int x1, int y1, int x2, int y2)
{
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i)
        Dot(x1 + (steps ? (x2 - x1) * i / steps : 0), y1 + (steps ? (y2 - y1) * i / steps : 0));
}

}  // namespace

void Start(frame::Picture& picture) { canvas = &picture; }
void Stop() { canvas = nullptr; }

void Box(int x1, int y1, int x2, int y2, int colour)
{
    ink = colour;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) Dot(x, y);
}

void Text(int x, int y, const std::string& cp437, int colour, int font, int size)
{
    ink = colour;
    fonts::DrawText(font, size, x, y, cp437, fonts::Painter{Dot, Line});
}

}  // namespace picture_pen
