#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// The picture: blocks, balls and a mine on a dark tile, drawn on the screen at 64 × 64.
void DrawIcon()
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
    Block(8, 49, LightCyan, Cyan, Blue);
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
}

constexpr int Art = 64;

// The picture at size × size: each pixel the average of the art it covers, so
// whole multiples keep the art's pixels sharp and smaller sizes blend them.
std::vector<uint8_t> Resampled(int size)
{
    std::vector<uint8_t> rgb(std::size_t(size) * std::size_t(size) * 3);
    const double step = double(Art) / size;
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) {
            double sum[3] = {0, 0, 0};
            const double y0 = oy * step, y1 = y0 + step, x0 = ox * step, x1 = x0 + step;
            for (int y = int(y0); y < y1 && y < Art; ++y)
                for (int x = int(x0); x < x1 && x < Art; ++x) {
                    const double weight = (std::min(y1, y + 1.0) - std::max(y0, double(y))) *
                                          (std::min(x1, x + 1.0) - std::max(x0, double(x)));
                    const uint32_t c = DefaultPalette[getpixel(x, y)];
                    for (int k = 0; k < 3; ++k) sum[k] += weight * ((c >> (16 - 8 * k)) & 0xFF);
                }
            uint8_t* p = &rgb[(std::size_t(oy) * std::size_t(size) + std::size_t(ox)) * 3];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(sum[k] / (step * step) + 0.5);
        }
    return rgb;
}

// For home screens that cut icons to their own shape: the art at a whole multiple,
// inside the middle circle (four fifths of the width) that every shape keeps, on black.
std::vector<uint8_t> Maskable(int size)
{
    const int scale = std::max(1, int(size * 0.8 / (Art * 1.4143)));
    const int from = (size - Art * scale) / 2;
    std::vector<uint8_t> rgb(std::size_t(size) * std::size_t(size) * 3, 0);
    for (int y = 0; y < Art * scale; ++y)
        for (int x = 0; x < Art * scale; ++x) {
            const uint32_t c = DefaultPalette[getpixel(x / scale, y / scale)];
            uint8_t* p = &rgb[(std::size_t(from + y) * std::size_t(size) + std::size_t(from + x)) * 3];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((c >> (16 - 8 * k)) & 0xFF);
        }
    return rgb;
}

bool WritePng(const std::string& path, int size, bool maskable = false)
{
    std::vector<uint8_t> rgb = maskable ? Maskable(size) : Resampled(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

// The same pixels as a scalable picture: one path a colour, one rectangle a run of a row.
bool WriteSvg(const std::string& path)
{
    std::map<int, std::string> runs;
    for (int y = 0; y < Art; ++y)
        for (int x = 0; x < Art;) {
            const int colour = getpixel(x, y);
            int end = x + 1;
            while (end < Art && getpixel(end, y) == colour) ++end;
            runs[colour] += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) +
                            "v1h-" + std::to_string(end - x) + "z";
            x = end;
        }
    std::ofstream out(path, std::ios::trunc);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\""
           " shape-rendering=\"crispEdges\">\n";
    for (const auto& [colour, d] : runs) {
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%06X", unsigned(DefaultPalette[colour]));
        out << "<path fill=\"" << fill << "\" d=\"" << d << "\"/>\n";
    }
    out << "</svg>\n";
    return bool(out);
}
// The window's icon as C source: for each of its sizes the side, then the RGB pixels
// row by row, the same as the desktop icon's of that size.
bool WriteWindowIconSource(const std::string& path)
{
    std::ofstream out(path, std::ios::trunc);
    out << "// Made by the data tool: the window's icon at each size, its side, then its RGB pixels.\n";
    for (int size : WindowIconSizes) {
        out << size << ",\n";
        const std::vector<uint8_t> rgb = Resampled(size);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            out << (uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]) << "u,";
            if ((i / 3 + 1) % std::size_t(size) == 0) out << "\n";
        }
    }
    return bool(out);
}
}  // namespace

// The desktop icon in the sizes of the icon theme, under dir/hicolor/.
void MakeIcons(const std::string& dir)
{
    DrawIcon();
    bool written = true;
    for (int size : IconSizes) {
        const std::string apps = dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(apps);
        written = WritePng(apps + "/triquel.png", size) && written;
    }
    std::filesystem::create_directories(dir + "/hicolor/scalable/apps");
    written = WriteSvg(dir + "/hicolor/scalable/apps/triquel.svg") && written;
    written = WriteWindowIconSource(dir + "/window_icon.inc") && written;
    if (!written) {
        std::fprintf(stderr, "datagen: cannot write the icons in %s\n", dir.c_str());
        std::exit(1);
    }
    cleardevice();
}


// The page's icons for the home screen: the same picture at 192 and 512 pixels, as dir/icon-SIZE.png,
// and the one a home screen may cut to its shape, as dir/icon-maskable-512.png.
void MakeWebIcons(const std::string& dir)
{
    DrawIcon();
    std::filesystem::create_directories(dir);
    bool written = true;
    for (int size : WebIconSizes) written = WritePng(dir + "/icon-" + std::to_string(size) + ".png", size) && written;
    written = WritePng(dir + "/icon-maskable-" + std::to_string(MaskableIconSize) + ".png", MaskableIconSize, true) && written;
    if (!written) {
        std::fprintf(stderr, "datagen: cannot write the page's icons in %s\n", dir.c_str());
        std::exit(1);
    }
    cleardevice();
}
