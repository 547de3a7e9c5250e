#include <png.h>

#include <cstdio>
#include <vector>

#include "datagen.h"
#include "graphics.h"

namespace {
void Block(int x, int y, int light, int face, int dark)
{
    setfillstyle(SolidFill, face);
    bar(x, y, x + 10, y + 10);
    setcolor(light);
    line(x, y, x + 10, y);
    line(x, y, x, y + 10);
    setcolor(dark);
    line(x + 10, y + 1, x + 10, y + 10);
    line(x + 1, y + 10, x + 10, y + 10);
}

void Ball(int x, int y, int colour, int shine)
{
    setcolor(colour);
    setfillstyle(SolidFill, colour);
    circle(x, y, 7);
    floodfill(x, y, colour);
    putpixel(x - 3, y - 3, shine);
    putpixel(x - 2, y - 3, shine);
    putpixel(x - 3, y - 2, shine);
}
}  // namespace

// A 64 × 64 picture for the desktop: blocks, balls and a mine on a dark tile.
void MakeIcon(const std::string& path)
{
    cleardevice();
    setfillstyle(SolidFill, DarkGray);
    bar(0, 0, 63, 63);
    setfillstyle(SolidFill, Black);
    bar(3, 3, 60, 60);
    setcolor(LightGray);
    rectangle(1, 1, 62, 62);
    Block(8, 38, LightRed, Red, Brown);
    Block(19, 38, LightRed, Red, Brown);
    Block(19, 27, LightRed, Red, Brown);
    Block(8, 49 - 0, LightCyan, Cyan, Blue);
    Block(19, 49, LightCyan, Cyan, Blue);
    Block(30, 49, LightCyan, Cyan, Blue);
    Ball(44, 16, LightGreen, White);
    Ball(44, 32, Yellow, White);
    Ball(28, 12, LightMagenta, White);
    setcolor(White);
    setfillstyle(SolidFill, DarkGray);
    circle(48, 50, 5);
    floodfill(48, 50, White);
    line(48, 42, 48, 58);
    line(40, 50, 56, 50);

    std::vector<uint8_t> rgb(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t c = DefaultPalette[getpixel(x, y)];
            uint8_t* p = &rgb[std::size_t(y * 64 + x) * 3];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 64;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    cleardevice();
}
