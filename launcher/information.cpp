/*
 * Draws the box of seven text lines and runs the closing countdown that ends the program. The
 * farewell screen draws the box first, then polls the clock between fractal points, so the picture
 * goes on growing while the count falls. After zero it waits for the S key, closes the graphics,
 * removes the break guard and halts with code 1.
 */
#include <string>

#include "console.h"
#include "fractal.h"
#include "graphics.h"
#include "information.h"
#include "menu.h"
#include "mouse.h"
#include "start_graphics.h"
#include "text_table.h"

namespace {

constexpr int16_t CountdownStart = 20;

int16_t count = 0;
uint16_t lastSecond = 0;
int16_t ax, bx, cx, dx, si, di;

uint16_t SecondNow()
{
    uint16_t hour, minute, second, hundredths;
    GetTime(hour, minute, second, hundredths);
    return second;
}

void DrawCount(int colour)
{
    setcolor(colour);
    outtextxy(320, 430, std::to_string(count));
}

}  // namespace

void ShowInformationBox()
{
    // The centre button and its frame go dark; the box sits below it.
    setcolor(Black);
    setfillstyle(SolidFill, Black);
    bar(275, 257, 365, 328);
    DrawLabelledButton(175, 310, 465, 420, "");
    for (int i = 1; i <= 7; ++i) {
        settextstyle(DefaultFont, HorizDir, 1);
        setcolor(Black);
        outtextxy(320, 305 + 15 * i, TextLine(i));
    }
}

void ShowFarewellScreen()
{
    ShowInformationBox();
    ShowPointer(ax, bx, cx, dx, si, di);
    settextjustify(CenterText, TopText);
    settextstyle(TriplexFont, HorizDir, 0);
    setcolor(White);
    outtextxy(320, 430, "20");
    lastSecond = SecondNow();
    count = CountdownStart;
    // The count goes down at every change of the clock's second.
    WantInput(InputKind::Nothing);
    while (count >= 0) {
        PlotFractalPoint();
        uint16_t second = SecondNow();
        // A change of any size counts as one step, so going from 59 to 0 needs no special case.
        // The old number is drawn again in black to erase it.
        if (second != lastSecond) {
            DrawCount(Black);
            --count;
            lastSecond = second;
            if (count >= 0) DrawCount(White);
        }
    }
    setcolor(White);
    outtextxy(320, 430, Cp437("¿Lo has leido (S/N)?"));
    WantInput(InputKind::Answer, "s");
    for (;;) {
        PlotFractalPoint();
        if (KeyPressed() && UpCase(ReadKey()) == 'S') break;
    }
    closegraph();
    RemoveBreakGuard();
    Halt(1);
}
