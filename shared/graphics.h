// The graphics layer: one 640 × 480 screen of colour numbers 0–15 in the
// default palette. Drawing settings are global and stay until changed.
// Every drawing is clipped to the screen; nothing here presents a frame.
#pragma once

#include <cstdint>
#include <string>

enum : int {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
    DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

// The default palette, never changed: colour number to 0xRRGGBB.
constexpr uint32_t DefaultPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int DefaultFont = 0;
constexpr int TriplexFont = 1;
constexpr int GothicFont = 4;
constexpr int HorizDir = 0;
constexpr int LeftText = 0;
constexpr int CenterText = 1;
constexpr int TopText = 2;
constexpr int SolidFill = 1;
constexpr int CopyPut = 0;
constexpr int VGA = 9;
constexpr int VGAHi = 2;
constexpr int grOk = 0;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// ---- Modes and settings (platform/graphics.cpp) ----------------------------
// Registers the driver carried inside the program; negative on failure.
int registerbgidriver_linked();
// Registers a stroked font carried inside the program (TriplexFont or GothicFont); negative on failure.
int registerbgifont_linked(int font);
// Switches to 640 × 480 in 16 colours: black screen, default settings. Sets graphresult.
void initgraph(int& driver, int& mode, const char* path);
// The result of the last initgraph or registration: grOk or negative.
int graphresult();
// Leaves graphics for the text screen that was in force before.
void closegraph();
// Leaves graphics for the text screen, keeping the layer ready for setgraphmode.
void restorecrtmode();
// Back to 640 × 480 graphics: the screen black, every setting at its default.
void setgraphmode(int mode);
// True while the screen is in graphics mode.
bool ingraphmode();

// The whole screen to colour 0.
void cleardevice();
void setcolor(int colour);
int getcolor();
void setbkcolor(int colour);
// Only SolidFill is used; the colour is the fill colour.
void setfillstyle(int pattern, int colour);

// ---- Drawing (platform/graphics.cpp, platform/floodfill.cpp) ---------------
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
// One-pixel line in the current colour, both end points included.
void line(int x1, int y1, int x2, int y2);
// One-pixel outline in the current colour.
void rectangle(int x1, int y1, int x2, int y2);
// Filled with the fill colour, corners included, no outline.
void bar(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
// Outline of an ellipse arc in the current colour; angles in degrees.
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
// 4-connected fill with the fill colour from (x, y) up to pixels of the border colour.
void floodfill(int x, int y, int border);

// ---- Text (platform/graphics_text.cpp) -------------------------------------
void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
// Text in the current colour, font, size and justification; code page 437 bytes.
void outtextxy(int x, int y, const std::string& text);
int textwidth(const std::string& text);
int textheight(const std::string& text);

// ---- Image blocks (platform/image_block.cpp) -------------------------------
// Bytes of an image block for the rectangle: 6 + 4 × rows × (|x2 − x1| div 8 + 1).
unsigned imagesize(int x1, int y1, int x2, int y2);
// Saves the rectangle into block (16-bit width − 1, height − 1, then four planes per row).
void getimage(int x1, int y1, int x2, int y2, void* block);
// Puts a block back with its top-left at (x, y), copy mode; skipped if it crosses the right,
// left or top edge, cut at the bottom edge.
void putimage(int x, int y, const void* block, int op);

// ---- The screen for hosts and tests (platform/graphics.cpp) ----------------
// The 640 × 480 colour numbers, row by row (for hosts and tests).
const uint8_t* ScreenPixels();
// The columns of one row drawn on: from left to right, none when left > right.
struct ChangedSpan {
    int16_t left = ScreenWidth;
    int16_t right = -1;
    void Add(int x0, int x1)
    {
        if (x0 < left) left = int16_t(x0);
        if (x1 > right) right = int16_t(x1);
    }
};
// Copies out what was drawn on in each row since the last call and starts afresh:
// for a host that sends only what changed.
void TakeChangedSpans(ChangedSpan rows[ScreenHeight]);
