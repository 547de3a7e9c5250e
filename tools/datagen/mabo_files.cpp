// Mabo's installed files: the play-screen picture (three image blocks around
// the playfield) and the starting high-score table.
#include <algorithm>
#include <cstdint>
#include <string>

#include "console.h"
#include "art_kit.h"
#include "datagen.h"
#include "graphics.h"
#include "installed_set.h"

namespace {

using namespace art;

// ---- Drawing kit ----------------------------------------------------------------

// A vertical blend from colour top to colour bottom, dithered.
void DitherGradient(int x1, int y1, int x2, int y2, int top, int bottom)
{
    const int span = std::max(1, y2 - y1);
    for (int y = y1; y <= y2; ++y) {
        const int level = (y - y1) * 16 / span;  // 0..16: share of the bottom colour
        for (int x = x1; x <= x2; ++x) putpixel(x, y, bayer[y & 3][x & 3] < level ? bottom : top);
    }
}

// A raised grey plate.
void Plate(int x1, int y1, int x2, int y2)
{
    Fill(x1, y1, x2, y2, LightGray);
    Bevel(x1, y1, x2, y2, 2, White, DarkGray);
    HLine(x1 + 1, x2, y2 + 1, Black);
    VLine(x2 + 1, y1 + 1, y2 + 1, Black);
}

// A black window sunk into its surroundings: exactly (x1, y1)-(x2, y2) is black,
// its two-pixel edge lies outside.
void Window(int x1, int y1, int x2, int y2)
{
    Fill(x1, y1, x2, y2, Black);
    Bevel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, 2, DarkGray, White);
}

void Text(int x, int y, const std::string& utf8, int colour, int font = DefaultFont, int size = 1)
{
    settextstyle(font, HorizDir, size);
    setcolor(colour);
    outtextxy(x, y, Cp437(utf8));
}

// Text centred on x, engraved into a plate: a light copy below right, the text in colour.
void PlateCaption(int x, int y, const std::string& utf8, int colour)
{
    settextjustify(CenterText, TopText);
    Text(x + 1, y + 1, utf8, White);
    Text(x, y, utf8, colour);
    settextjustify(LeftText, TopText);
}

// Text with a black shadow, left-aligned.
void ShadowText(int x, int y, const std::string& utf8, int colour, int font = DefaultFont, int size = 1)
{
    Text(x + 1, y + 1, utf8, Black, font, size);
    Text(x, y, utf8, colour, font, size);
}

// A shaded ball: dark rim, body, a lighter crescent towards the top left and a white glint.
struct BallColours {
    int dark, body, light;
};
constexpr BallColours ballColours[] = {
    {Blue, LightBlue, White},  {Green, LightGreen, White}, {Cyan, LightCyan, White}, {Red, LightRed, Yellow},
    {LightGray, White, White}, {Brown, Yellow, White},     {DarkGray, LightGray, White},
};

void Disc(int cx, int cy, int r, int colour, int dx = 0, int dy = 0)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r + r) putpixel(cx + dx + x, cy + dy + y, colour);
}

void Ball(int cx, int cy, int r, const BallColours& c)
{
    Disc(cx, cy, r, c.dark);
    Disc(cx, cy, r - 1, c.body, -1, -1);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const int dx = x + r / 3, dy = y + r / 3;  // towards the top left
            if (dx * dx + dy * dy <= (r / 2) * (r / 2) && (x * x + y * y) < (r - 1) * (r - 1) &&
                bayer[(cy + y) & 3][(cx + x) & 3] < 8)
                putpixel(cx + x, cy + y, c.light);
        }
    Disc(cx - r / 2, cy - r / 2, std::max(1, r / 5), White);
}

// ---- The three parts of the play screen -------------------------------------------

// The well's walls and floor: a grey pipe along the playfield's sides and bottom.
void WellFrame()
{
    const int shades[] = {Black, DarkGray, LightGray, White, LightGray, DarkGray, Black};
    for (int i = 0; i < 7; ++i) {
        VLine(233 + i, 0, 368 + 6 - i, shades[i]);
        VLine(407 - i, 0, 368 + 6 - i, shades[i]);
        HLine(233 + i, 407 - i, 374 - i, shades[i]);
    }
}

void LeftPanel()
{
    DitherGradient(0, 0, 232, 368, Blue, Black);
    Bevel(0, 0, 232, 368, 2, LightBlue, Black);

    // The name plate.
    Plate(20, 14, 212, 82);
    settextjustify(CenterText, TopText);
    Text(118, 16, "Mabo", Black, GothicFont, 0);
    Text(116, 14, "Mabo", Red, GothicFont, 0);
    settextjustify(LeftText, TopText);
    PlateCaption(116, 68, "trios de colores", DarkGray);

    // Score and gain read-outs.
    Plate(24, 96, 207, 212);
    PlateCaption(116, 104, "PUNTOS", Blue);
    Window(41, 120, 190, 145);
    Window(41, 150, 180, 185);
    PlateCaption(110, 195, "GANANCIA", Blue);

    // The level read-out.
    Plate(24, 228, 207, 282);
    PlateCaption(76, 251, "NIVEL", Blue);
    Window(122, 242, 175, 268);

    // A little pile of balls as a picture of the game.
    Window(40, 300, 191, 352);
    const int pile[3][9] = {{4, 0, 1, 6, 2, 0, 3, 5, 1}, {5, 2, 3, 2, 4, 1, 0, 2, 6}, {0, 3, 4, 1, 4, 6, 5, 3, 0}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 9; ++col)
            if (row > 0 || col % 4 != 1) Ball(48 + 17 * col, 310 + 16 * row, 7, ballColours[pile[row][col]]);
}

void RightPanel()
{
    DitherGradient(408, 0, 639, 368, Blue, Black);
    Bevel(408, 0, 639, 368, 2, LightBlue, Black);

    // The next-trio preview: the game draws the trio at (505, 101)..(520, 148).
    Plate(456, 54, 570, 172);
    PlateCaption(513, 64, "SIGUIENTE", Blue);
    Window(495, 91, 530, 158);

    // The keys.
    Plate(424, 194, 623, 350);
    PlateCaption(523, 204, "TECLAS", Blue);
    HLine(436, 611, 216, DarkGray);
    HLine(436, 611, 217, White);
    const char* const keys[][2] = {
        {"J", "izquierda"}, {"L", "derecha"}, {"K", "girar colores"}, {"Espacio", "bajar"},
        {"H", "pausa"},     {"Q", "DOS"},     {"Esc", "salir"},
    };
    for (int i = 0; i < 7; ++i) {
        const int y = 226 + 17 * i;
        Text(440, y, keys[i][0], Red);
        Text(512, y, keys[i][1], Black);
    }

    settextjustify(CenterText, TopText);
    ShadowText(523, 14, "TRIQUEL", Yellow, TriplexFont, 3);
    settextjustify(LeftText, TopText);
}

void BottomStrip()
{
    DitherGradient(0, 368, 639, 479, Black, Blue);
    Bevel(0, 368, 639, 479, 2, LightBlue, Black);
    WellFrame();

    // The window of the title word "Mabo." that the game draws at (255, 382).
    Window(236, 382, 412, 434);

    // Trios on the left.
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 3; ++k)
            Ball(30 + 34 * t, 394 + 22 * k, 9, ballColours[(t * 2 + k * 3) % 7]);

    // The maker on the right.
    settextjustify(CenterText, TopText);
    ShadowText(528, 394, "TRIQUEL V1.1", White, TriplexFont, 1);
    ShadowText(528, 426, "(C) 1994", LightGray);
    ShadowText(528, 442, "Programas del Sur", LightGray);
    settextjustify(LeftText, TopText);
}

// ---- The starting table -------------------------------------------------------------

struct StartingEntry {
    const char* name;
    int32_t score;
};
constexpr StartingEntry startingTable[10] = {
    {"Marta", 15420}, {"Javier", 12870}, {"Lucía", 10350}, {"Pepe", 8740},   {"Carmen", 7105},
    {"Antonio", 5630}, {"Rosa", 4210},   {"Miguel", 3080}, {"Isabel", 1950}, {"Paco", 920},
};

Bytes StartingTable()
{
    Bytes bytes;
    for (const StartingEntry& e : startingTable) {
        std::string name = Cp437(e.name);
        name.resize(14, ' ');
        bytes.push_back(14);
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(e.score) >> (8 * k)));
    }
    return bytes;
}

}  // namespace

void MakeMaboFiles(const std::string& dir)
{
    cleardevice();
    settextjustify(LeftText, TopText);
    LeftPanel();
    RightPanel();
    BottomStrip();
    // The playfield stays black.
    Fill(240, 0, 400, 367, Black);

    Bytes screen = CaptureBlock(0, 0, 239, 368);
    const Bytes right = CaptureBlock(401, 0, 639, 368);
    const Bytes bottom = CaptureBlock(0, 368, 639, 479);
    screen.insert(screen.end(), right.begin(), right.end());
    screen.insert(screen.end(), bottom.begin(), bottom.end());
    WriteGameFile(dir, std::string(installed::fileNames[5]), screen);

    WriteGameFile(dir, "record.mab", StartingTable());
    cleardevice();
}
