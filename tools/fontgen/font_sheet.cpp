// font_sheet PREFIX
// Draws the fonts for looking at them: PREFIX-samples.png (every font at
// every size the screens use, with Spanish texts, and parts enlarged), mock-ups of the screens'
// texts where the screens place them on their buttons and frames
// (PREFIX-launcher, -dinamitorio, -dinamitorio-zoom, -mabo, -bloquerama) and
// PREFIX-textscreen.png (all 256 characters of the text screen font).
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cp437_table.h"
#include "graphics.h"
#include "fonts.h"

namespace {

// Draws sample pages in memory and saves them as PNG files. Each page function makes a Canvas of
// palette indices, points the shared canvas pointer at it, draws, and passes it to WritePng, which
// turns the indices into RGB. Text goes through the fonts library, which calls back into Pixel and
// Line; these receive only coordinates, so the target and the colour travel in the two globals.
// The pages do not depend on one another, but within a page the pointer must be set before
// anything is drawn.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_, uint8_t bg) : w(w_), h(h_), px(std::size_t(w_) * h_, bg) {}
};

// Refers to a local of the page function now running, so it must not be used after that function
// returns.
Canvas* canvas;
uint8_t colour = 15;

void Pixel(int x, int y)
{
    // Anything outside the canvas is dropped, so text or frames may run over an edge.
    if (x >= 0 && y >= 0 && x < canvas->w && y < canvas->h) canvas->px[std::size_t(y) * canvas->w + x] = colour;
}

void Line(int x1, int y1, int x2, int y2)
{
    // Bresenham's method in integers, with both end points drawn. From (0,0) to (3,1), err starts
    // at 3 - 1 = 2 and the pixels are (0,0), (1,0), (2,1) and (3,1). Equal end points give a
    // single pixel.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    for (;;) {
        Pixel(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

const fonts::Painter kPainter{Pixel, Line};

void Bar(int x1, int y1, int x2, int y2, uint8_t c)
{
    // The first swap puts the wanted colour in the global and keeps the old one in c; the second
    // swap restores it.
    std::swap(colour, c);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) Pixel(x, y);
    std::swap(colour, c);
}

void Rect(int x1, int y1, int x2, int y2, uint8_t c)
{
    std::swap(colour, c);
    Line(x1, y1, x2, y1), Line(x2, y1, x2, y2), Line(x2, y2, x1, y2), Line(x1, y2, x1, y1);
    std::swap(colour, c);
}

// A raised 3-pixel bevel around the inner rectangle, as the buttons have.
void Bevel(int x1, int y1, int x2, int y2, uint8_t face, uint8_t dark)
{
    // The order matters: the dark block covers everything, then white goes over its top and left
    // edges, leaving dark only at the right and bottom. The face and the white outline come last.
    Bar(x1 - 3, y1 - 3, x2 + 3, y2 + 3, dark);
    Bar(x1 - 3, y1 - 3, x2 + 2, y1 - 1, 15);
    Bar(x1 - 3, y1 - 3, x1 - 1, y2 + 2, 15);
    Bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1, face);
    Rect(x1, y1, x2, y2, 15);
}

std::string Cp(const char* utf8)
{
    std::string out, in = utf8;
    // There is no step in the loop header because NextCodePoint moves i past the bytes it reads.
    for (std::size_t i = 0; i < in.size();) out += char(cp437::FromCodePoint(cp437::NextCodePoint(in, i)));
    return out;
}

// Text at (x, y) left- or centre-aligned, top of the text box at y.
void Text(int font, int size, int x, int y, const char* utf8, uint8_t c, bool centred = false)
{
    std::string t = Cp(utf8);
    colour = c;
    // The width is measured on the converted string, where an accented letter is one character and
    // not two UTF-8 bytes. The colour set above stays in force after the call.
    if (centred) x -= fonts::TextWidth(font, size, t) / 2;
    fonts::DrawText(font, size, x, y, t, kPainter);
}

bool WritePng(const std::string& path, const Canvas& c, int zoom = 1, int x0 = 0, int y0 = 0, int width = -1, int height = -1)
{
    // A negative width or height means the full canvas. The crop is given in canvas pixels and has
    // to lie inside the canvas, as the lookup below does not check it.
    const int w = (width < 0 ? c.w : width) * zoom, h = (height < 0 ? c.h : height) * zoom;
    std::vector<uint8_t> rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each canvas pixel zoom times both ways: with zoom 3 and x0
            // = 480, output columns 6 to 8 all read canvas column 482. The mask keeps the index
            // within 16 colours.
            uint32_t v = DefaultPalette[c.px[std::size_t(y0 + y / zoom) * c.w + x0 + x / zoom] & 15];
            uint8_t* out = &rgb[(std::size_t(y) * w + x) * 3];
            out[0] = uint8_t(v >> 16), out[1] = uint8_t(v >> 8), out[2] = uint8_t(v);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as rgb is.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void Samples(const std::string& path)
{
    Canvas c(640, 1040, 0);
    canvas = &c;
    const char* kSample = "¿Lo has leido (S/N)? ¿Estás Seguro? Líneas";
    const char* kSample2 = "Configuración Miércoles Sábado Año ñ Ñ ¡Hola! É Ü";
    struct Row {
        int font, size;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, kSample},       {0, 0, kSample2},      {0, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,;:!?()"},
        {0, 2, "¿Estás Seguro?"}, {0, 2, "Año ñ Ñ ¡Hola!"},
        {1, 0, "¿Lo has leido (S/N)? ¿Otra?"}, {1, 0, "Configuración Miércoles Sábado"}, {1, 0, "Año ñ Ñ ¡Hola! É Ü ç"},
        {1, 1, "Bloquerama Mabo Dinamitorio Exit ¿Estás Seguro? Líneas"}, {1, 1, kSample2},
        {1, 3, "NUEVO ¿Estás Seguro? Líneas"}, {1, 4, "SALIDA Miércoles Sábado"}, {1, 6, "Pulsa J para jugar!!"},
        {1, 8, "Mabo Año ¡Hola!"},
        {4, 0, "Tabla de Records ¿Otra? Líneas"}, {4, 0, "Configuración Miércoles Año ñ Ñ"},
        {4, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {4, 0, "abcdefghijklmnopqrstuvwxyz 0123456789"},
        {1, 6, "áéíóúüñÑÉÜ¿¡"}, {1, 6, "çÇâäàåêëèïîìÄÅôöòûùÿÖ"}, {4, 6, "áéíóúüñÑÉÜ¿¡"},
        {4, 6, "çÇâäàåêëèïîìÄÅôöòûùÿÖ"},
    };
    int y = 4;
    for (const Row& r : rows) {
        Text(r.font, r.size, 4, y, r.text, 15);
        // Each row moves down by its own font's height plus 4, so large sizes do not run into the
        // next line.
        y += fonts::TextHeight(r.font, r.size) + 4;
    }
    WritePng(path, c);
    // Cuts off the four characters of ".png", so the path must end with such an extension.
    std::string stem = path.substr(0, path.size() - 4);
    WritePng(stem + "-zoom.png", c, 3, 0, 0, 320, 280);
    WritePng(stem + "-zoom2.png", c, 3, 0, 280, 320, 280);
    WritePng(stem + "-zoom3.png", c, 2, 0, 580, 560, 220);
}

void Launcher(const std::string& path)
{
    Canvas c(640, 480, 0);
    canvas = &c;
    // Captions centred at y1 − 2 in Triplex 1, the first letter blue, the rest red.
    struct Button {
        int x1, y1, x2, y2;
        const char* caption;
    };
    const Button buttons[] = {{367, 20, 517, 40, "Bloquerama"}, {120, 20, 270, 40, "Mabo"},
                              {120, 80, 270, 100, "Dinamitorio"}, {367, 80, 517, 100, "Exit"}};
    for (const Button& b : buttons) {
        Bevel(b.x1, b.y1, b.x2, b.y2, 7, 8);
        // The whole caption is drawn in blue first, and the red pass then covers all but its first
        // letter.
        Text(1, 1, (b.x1 + b.x2) / 2, b.y1 - 2, b.caption, 1, true);
        int w = fonts::TextWidth(1, 1, Cp(b.caption).substr(0, 1));
        // Moving the centre right by half the first letter's width makes the rest start just after
        // that letter. If the caption is 100 wide and its first letter 12, centred on 442, the
        // whole starts at 392 and the rest, 88 wide around 448, starts at 404. Skipping one byte
        // works because the captions begin with ASCII letters.
        Text(1, 1, (b.x1 + b.x2 + w) / 2, b.y1 - 2, b.caption + 1, 4, true);
    }
    // The centre button's word-per-line caption, lines 20 pixels apart, and the S overlay.
    Bevel(278, 260, 362, 325, 7, 8);
    const char* words[] = {"Juegos", "por", "Sancho", "Ozona"};
    for (int n = 0; n < 4; ++n) Text(1, 1, 320, 260 + 20 * n, words[n], 5, true);
    // The trailing spaces count in the measured width, so the centring places the letter well left
    // of 319.
    Text(1, 1, 319, 300, "S       ", 1, true);
    // The farewell box's question.
    Text(1, 0, 320, 430, "¿Lo has leido (S/N)?", 15, true);
    WritePng(path, c);
}

void Dinamitorio(const std::string& path, const std::string& zoomPath)
{
    Canvas c(640, 480, 7);
    canvas = &c;
    Bevel(500, 20, 620, 75, 7, 0);
    Text(1, 1, 505, 20, "DINAMITORIO", 1);
    Text(0, 0, 560, 49, "Por Sancho", 1, true);
    Text(0, 0, 560, 62, "Ozona Software", 1, true);
    Bevel(510, 100, 610, 130, 7, 0);
    Text(1, 3, 522, 100, "NUEVO ", 4);
    Bevel(510, 150, 610, 175, 7, 0);
    Text(0, 1, 515, 160, "Minas:", 1);
    Text(0, 1, 568, 160, "-10", 4);
    Bevel(510, 200, 610, 225, 7, 0);
    Text(0, 2, 515, 205, "12:34", 0);
    Bevel(500, 380, 620, 405, 7, 0);
    Text(0, 1, 510, 390, "Configuración", 4);
    Bevel(500, 420, 620, 460, 7, 0);
    Text(1, 4, 508, 420, "SALIDA", 4);
    Text(0, 0, 290, 231, "¿Estás", 14, true);
    Text(0, 0, 291, 251, "Seguro?", 14, true);
    WritePng(path, c);
    // Enlarges the 160 by 160 corner from column 480 on, giving a picture of 480 by 480.
    WritePng(zoomPath, c, 3, 480, 0, 160, 160);
}

void MaboTitle(const std::string& path)
{
    Canvas c(640, 480, 0);
    canvas = &c;
    Text(1, 8, 240, 0, "Mabo", 14);
    Rect(180, 130, 460, 310, 11);
    Rect(190, 140, 450, 300, 11);
    Text(1, 6, 80, 400, "Pulsa J para jugar!!", 13);
    Text(1, 6, 255, 330, "Mabo.", 10);
    WritePng(path, c);
}

void Bloquerama(const std::string& path)
{
    Canvas c(640, 480, 0);
    canvas = &c;
    // Half the text's width is subtracted here, which centres it on column 291 just as the centred
    // flag would.
    Text(0, 2, 291 - fonts::TextWidth(0, 2, "Game Over") / 2, 20, "Game Over", 10);
    Text(4, 0, 50, 60, "Tabla de Records", 15);
    Text(0, 0, 50, 110, " 1  SANCHO      12345", 15);
    Text(1, 0, 250, 440, "¿Otra?", 12);
    WritePng(path, c);
}

void TextScreen(const std::string& path)
{
    // Sixteen codes a row, cells touching as on the screen, so that the
    // box-drawing characters show whether they join.
    Canvas c(16 * 8, 16 * 16, 1);
    canvas = &c;
    colour = 15;
    for (int code = 0; code < 256; ++code) {
        const uint8_t* g = fonts::TextModeGlyph(uint8_t(code));
        // The low hexadecimal digit picks the column and the high one the row: code 0x41 has its
        // corner at (8, 64).
        int x0 = (code % 16) * 8, y0 = (code / 16) * 16;
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 8; ++b)
                if (g[r] & (0x80 >> b)) Pixel(x0 + b, y0 + r);
    }
    WritePng(path, c, 3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_sheet PREFIX\n");
        return 2;
    }
    std::string prefix = argv[1];
    Samples(prefix + "-samples.png");
    Launcher(prefix + "-launcher.png");
    Dinamitorio(prefix + "-dinamitorio.png", prefix + "-dinamitorio-zoom.png");
    MaboTitle(prefix + "-mabo.png");
    Bloquerama(prefix + "-bloquerama.png");
    TextScreen(prefix + "-textscreen.png");
    return 0;
}
