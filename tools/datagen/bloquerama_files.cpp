// Bloquerama's installed files: the sixteen cell images, the background
// picture and the first record table.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "console.h"
#include "art_kit.h"
#include "datagen.h"
#include "graphics.h"
#include "installed_set.h"

namespace {

using namespace art;

// ---- Drawing kit --------------------------------------------------------------

// A raised light-grey plate with a black outline.
void Plate(int x1, int y1, int x2, int y2)
{
    Fill(x1, y1, x2, y2, LightGray);
    setcolor(Black);
    rectangle(x1, y1, x2, y2);
    Bevel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 2, White, DarkGray);
}

// A well sunk into a plate: the rectangle is the inside, the edge lies around it.
void Sunken(int x1, int y1, int x2, int y2, int face)
{
    Fill(x1, y1, x2, y2, face);
    Bevel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, 1, Black, White);
    Bevel(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 1, DarkGray, LightGray);
    HLine(x1 - 1, x2 + 1, y2 + 1, face == LightGray ? White : LightGray);
    VLine(x2 + 1, y1 - 1, y2 + 1, face == LightGray ? White : LightGray);
}

void Text(int x, int y, const std::string& utf8, int colour)
{
    setcolor(colour);
    outtextxy(x, y, Cp437(utf8));
}

// Text with a one-pixel shadow below and to the right.
void EngravedText(int x, int y, const std::string& utf8, int colour, int shadow)
{
    Text(x + 1, y + 1, utf8, shadow);
    Text(x, y, utf8, colour);
}

// ---- Cell images ----------------------------------------------------------------

constexpr int CellSize = 15;

// Set A: a raised block with a bright bevel on the top and left, a dark one
// on the bottom and right and a small shine on the face.
void DrawBlockA(int x, int y, int colour)
{
    int bright = colour == LightGray ? White : colour + 8;
    Fill(x, y, x + 14, y + 14, colour);
    Bevel(x, y, x + 14, y + 14, 2, bright, DarkGray);
    putpixel(x, y + 14, colour);
    putpixel(x + 14, y, colour);
    putpixel(x + 1, y + 13, colour);
    putpixel(x + 13, y + 1, colour);
    for (int i = 4; i <= 6; ++i) putpixel(x + i, y + 4, bright);
    putpixel(x + 4, y + 5, bright);
    putpixel(x + 4, y + 6, bright);
}

// Set B: a round glass bead, bright on top fading into its colour below,
// with a white glint.
void DrawBlockB(int x, int y, int colour)
{
    int bright = colour == LightGray ? White : colour + 8;
    int rim = colour == LightGray ? DarkGray : colour;
    Fill(x, y, x + 14, y + 14, Black);
    for (int row = 0; row < CellSize; ++row) {
        // The bead's outline: corners cut off in steps.
        int inset = row == 0 || row == 14 ? 4 : row == 1 || row == 13 ? 2 : row == 2 || row == 12 ? 1 : 0;
        for (int col = inset; col < CellSize - inset; ++col) {
            bool edge = col == inset || col == CellSize - 1 - inset || row == 0 || row == 14 ||
                        (inset > 0 && (col <= inset + 1 || col >= CellSize - 2 - inset) &&
                         (row <= 2 || row >= 12));
            int level = std::clamp((row + col - 8) * 16 / 14, 0, 16);
            putpixel(x + col, y + row, edge ? rim : Dither(col, row, level, bright, colour));
        }
    }
    Fill(x + 4, y + 3, x + 5, y + 4, White);
    putpixel(x + 3, y + 5, White);
    putpixel(x + 6, y + 3, bright);
}

Bytes CellImages()
{
    Bytes file;
    auto add = [&file](const Bytes& block) { file.insert(file.end(), block.begin(), block.end()); };
    cleardevice();
    for (int colour = 0; colour < 8; ++colour) {
        // Both empty images are the black of the well, so an empty cell looks
        // the same whichever set drew it last.
        if (colour > 0) {
            DrawBlockA(20, 20, colour);
            DrawBlockB(40, 20, colour);
        }
        add(CaptureBlock(20, 20, 20 + CellSize - 1, 20 + CellSize - 1));
        add(CaptureBlock(40, 20, 40 + CellSize - 1, 20 + CellSize - 1));
        Fill(0, 0, 100, 100, Black);
    }
    return file;
}

// ---- Background picture ---------------------------------------------------------

void Backdrop()
{
    // Deep blue fading to black, with a faint diagonal weave.
    for (int y = 0; y < ScreenHeight; ++y) {
        int level = 4 + y * 11 / ScreenHeight;
        for (int x = 0; x < ScreenWidth; ++x) {
            int colour = Dither(x, y, level, Blue, Black);
            if (((x + y) & 15) == 0 && colour == Blue) colour = LightBlue;
            putpixel(x, y, colour);
        }
    }
}

void Title()
{
    const std::string title = "Bloquerama";
    settextstyle(TriplexFont, HorizDir, 0);
    int w = textwidth(title), h = textheight(title);
    int x1 = 289 - w / 2 - 14, x2 = 289 + w / 2 + 14;
    int y2 = std::max(5 + h + 4, 30);
    setcolor(Black);
    rectangle(x1 - 1, 0, x2 + 1, y2 + 1);
    Fill(x1, 0, x2, y2, Black);
    Bevel(x1, 0, x2, y2, 1, LightGray, DarkGray);
    settextjustify(CenterText, TopText);
    setcolor(White);
    outtextxy(289, 5, title);
    settextjustify(LeftText, TopText);
    settextstyle(DefaultFont, HorizDir, 0);
}

// The well: black inside (cells and gaps), a steel frame around it and a
// black slot at its foot for the blinking "Game Over".
void Well()
{
    Plate(199, 34, 381, 478);
    Bevel(203, 38, 377, 474, 1, DarkGray, White);
    Sunken(210, 44, 370, 444, Black);
    Sunken(214, 452, 366, 472, Black);
    // Rivets on the frame.
    for (int y : {40, 447, 472})
        for (int x : {205, 375}) {
            putpixel(x, y, White);
            putpixel(x + 1, y + 1, DarkGray);
        }
}

void Figures()
{
    const char* captions[4] = {"Puntos", "Fichas", "Líneas", "Nivel"};
    settextjustify(CenterText, TopText);
    for (int i = 0; i < 4; ++i) {
        int top = 80 * i;
        Plate(12, top + 10, 158, top + 68);
        EngravedText(85, top + 19, captions[i], Blue, White);
        Sunken(28, top + 40, 142, top + 59, LightGray);
    }
    settextjustify(LeftText, TopText);
}

void Preview()
{
    Plate(12, 322, 158, 420);
    settextjustify(CenterText, TopText);
    EngravedText(85, 328, "Siguiente", Blue, White);
    settextjustify(LeftText, TopText);
    Sunken(56, 339, 127, 408, Black);
}

void KeysHelp()
{
    Plate(12, 428, 158, 476);
    const char* lines[4] = {"J L     Mover", "K       Girar", "Espacio Bajar", "C Color  Q DOS"};
    for (int i = 0; i < 4; ++i) Text(22, 434 + 10 * i, lines[i], DarkGray);
    for (int i = 0; i < 4; ++i) Text(22, 434 + 10 * i, std::string(lines[i]).substr(0, 1), Blue);
    Text(22 + 16, 434, "L", Blue);
    Text(22 + 72, 464, "Q", Blue);
    Text(22, 454, "Espacio", Blue);
}

void RecordsPanel()
{
    Plate(414, 6, 636, 348);
    Sunken(424, 12, 626, 34, Blue);
    const std::string heading = "Records";
    settextjustify(CenterText, TopText);
    settextstyle(TriplexFont, HorizDir, 1);
    int h = textheight(heading);
    if (h > 20 || h < 8) {
        settextstyle(DefaultFont, HorizDir, 2);
        h = 16;
    }
    int y = 23 - h / 2;
    setcolor(Black);
    outtextxy(526, y + 1, heading);
    setcolor(Yellow);
    outtextxy(525, y, heading);
    settextstyle(DefaultFont, HorizDir, 0);
    settextjustify(LeftText, TopText);
    Sunken(424, 42, 626, 342, Cyan);
    // Faint rules between the rows.
    for (int i = 1; i < 15; ++i)
        for (int x = 428; x <= 622; x += 2) putpixel(x, 20 * i + 29 + 13, LightCyan);
}

// Small flat pictures of the seven pieces, one beside each bar.
void PieceIcon(int kind, int right, int middle)
{
    static const char* const pictures[8][2] = {
        {"", ""}, {"ooo", "..o"}, {"ooo", "o.."}, {"oo", "oo"}, {"oo.", ".oo"}, {".oo", "oo."}, {".o.", "ooo"},
        {"oooo", ""},
    };
    int width = int(std::strlen(pictures[kind][0]));
    int rows = pictures[kind][1][0] ? 2 : 1;
    int left = right - 4 * width + 2;
    int top = middle - (4 * rows - 1) / 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c)
            if (pictures[kind][r][c] == 'o') Fill(left + 4 * c, top + 4 * r, left + 4 * c + 2, top + 4 * r + 2, kind);
}

void StatisticsPanel()
{
    Plate(414, 354, 636, 456);
    settextjustify(CenterText, TopText);
    EngravedText(525, 360, "Estadística", Blue, White);
    settextjustify(LeftText, TopText);
    Sunken(420, 371, 632, 449, Black);
    for (int kind = 1; kind <= 7; ++kind) {
        PieceIcon(kind, 441, 11 * kind + 366);
        for (int x = 450; x <= 630; x += 15) putpixel(x, 11 * kind + 370, DarkGray);
    }
    VLine(445, 373, 447, DarkGray);
}

Bytes BackgroundPicture()
{
    cleardevice();
    settextstyle(DefaultFont, HorizDir, 0);
    settextjustify(LeftText, TopText);
    Backdrop();
    Well();
    Title();
    Figures();
    Preview();
    KeysHelp();
    RecordsPanel();
    StatisticsPanel();
    Bytes file;
    for (int i = 0; i < 3; ++i) {
        Bytes strip = CaptureBlock(0, 160 * i, 639, 160 * i + 159);
        file.insert(file.end(), strip.begin(), strip.end());
    }
    return file;
}

// ---- First record table ---------------------------------------------------------

struct Game {
    const char* name;
    int lines;
    int pieces;
    int rowPoints;  // the sum of the row points of the game's pieces
    int drops;      // drop presses over the whole game
    int year, month, day, hour, minute;
};

// Each score is what the game's pieces, rows and drop presses add up to.
constexpr std::array<Game, 15> games = {{
    {"Marisol", 131, 347, 214, 4102, 1994, 5, 28, 22, 47},
    {"Javier", 118, 316, 181, 3690, 1994, 3, 12, 18, 5},
    {"Lucía", 102, 281, 150, 3211, 1994, 1, 6, 11, 32},
    {"Chema", 96, 262, 139, 2850, 1993, 12, 24, 23, 58},
    {"Begoña", 84, 229, 120, 2419, 1994, 4, 2, 17, 20},
    {"Nacho", 73, 205, 101, 2144, 1993, 11, 19, 20, 14},
    {"Maite", 65, 182, 88, 1790, 1994, 2, 14, 16, 41},
    {"Paco", 52, 151, 69, 1502, 1993, 10, 3, 13, 9},
    {"Rocío", 47, 138, 60, 1264, 1994, 6, 4, 19, 55},
    {"Fernando", 38, 115, 47, 1003, 1993, 9, 21, 21, 30},
    {"Toñi", 31, 97, 36, 812, 1994, 1, 30, 10, 3},
    {"Jordi", 24, 79, 27, 610, 1993, 8, 15, 12, 26},
    {"Pili", 17, 61, 18, 433, 1994, 3, 19, 9, 48},
    {"Rafa", 11, 44, 11, 270, 1993, 7, 7, 15, 12},
    {"Ana Belén", 6, 29, 6, 125, 1994, 5, 1, 18, 37},
}};

// 0 Sunday … 6 Saturday.
int Weekday(int year, int month, int day)
{
    static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

void Put16(Bytes& b, std::size_t at, int value)
{
    b[at] = uint8_t(value);
    b[at + 1] = uint8_t(value >> 8);
}

Bytes RecordTable()
{
    Bytes table(16 * 30, 0);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Game& g = games[i];
        std::size_t at = 30 * i;
        std::string name = Cp437(g.name);
        table[at] = uint8_t(name.size());
        std::memcpy(&table[at + 1], name.data(), name.size());
        table[at + 11] = uint8_t(g.lines);
        Put16(table, at + 12, g.pieces);
        Put16(table, at + 14, g.year);
        Put16(table, at + 16, g.month);
        Put16(table, at + 18, g.day);
        Put16(table, at + 20, g.hour);
        Put16(table, at + 22, g.minute);
        Put16(table, at + 24, Weekday(g.year, g.month, g.day));
        int32_t score = 93 * g.pieces + 347 * g.rowPoints + 61 * g.drops;
        Put16(table, at + 26, score & 0xFFFF);
        Put16(table, at + 28, (score >> 16) & 0xFFFF);
    }
    return table;
}

}  // namespace

void MakeBloqueramaFiles(const std::string& dir)
{
    WriteGameFile(dir, std::string(installed::fileNames[3]), CellImages());
    WriteGameFile(dir, std::string(installed::fileNames[4]), BackgroundPicture());
    WriteGameFile(dir, "Records.Blq", RecordTable());
    cleardevice();
}
