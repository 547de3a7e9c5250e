#include "graphics.h"
#include "menu.h"

void DrawBevelFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    setcolor(White);
    rectangle(x1, y1, x2, y2);
    rectangle(x1 - 3, y1 - 3, x2 + 3, y2 + 3);
    // The two diagonals split the band into a lit and a shaded half.
    line(x2 + 3, y1 - 3, x2, y1);
    line(x1 - 3, y2 + 3, x1, y2);
    setfillstyle(SolidFill, White);
    floodfill(x1 - 1, y1 - 1, White);
    setfillstyle(SolidFill, DarkGray);
    floodfill(x2 + 1, y2 + 1, White);
    setcolor(DarkGray);
    line(x2 + 3, y1 - 3, x2 + 3, y2 + 3);
    line(x2 + 3, y2 + 3, x1 - 3, y2 + 3);
}

namespace {

// One line: the whole caption in blue, then all but its first letter again in red.
void DrawOneLineCaption(int16_t x1, int16_t y1, int16_t x2, const std::string& caption)
{
    setcolor(Blue);
    settextstyle(TriplexFont, HorizDir, 1);
    settextjustify(CenterText, TopText);
    outtextxy((x1 + x2) / 2, y1 - 2, caption);
    if (caption.empty()) return;
    setcolor(Red);
    int w = textwidth(caption.substr(0, 1));
    outtextxy((x1 + x2 + w) / 2, y1 - 2, caption.substr(1));
}

// One word a line, 20 pixels apart, in the text settings already in force.
void DrawWordPerLineCaption(int16_t x1, int16_t y1, int16_t x2, const std::string& caption)
{
    setcolor(Magenta);
    std::string line;
    int n = 0;
    for (char ch : caption) {
        if (ch == ' ') {
            outtextxy((x1 + x2) / 2, y1 + 20 * n, line);
            ++n;
            line.clear();
        } else {
            line += ch;
        }
    }
    outtextxy((x1 + x2) / 2, y1 + 20 * n, line);
}

}  // namespace

void DrawLabelledButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& caption)
{
    setfillstyle(SolidFill, LightGray);
    bar(x1 - 3, y1 - 3, x2 + 3, y2 + 3);
    DrawBevelFrame(x1, y1, x2, y2);
    if (caption.size() < 15)
        DrawOneLineCaption(x1, y1, x2, caption);
    else
        DrawWordPerLineCaption(x1, y1, x2, caption);
    setcolor(DarkGray);
    line(x1, y2, x2, y2);
    line(x2, y1, x2, y2);
}
