#include "play_screen.h"

#include "console.h"
#include "dinamitorio.h"
#include "drawing_kit.h"
#include "game_mouse.h"
#include "graphics.h"
#include "minefield.h"
#include "settings.h"
#include "command_shell.h"
#include "text_table.h"

namespace dinamitorio {

void DrawCoveredBoard(int16_t boardWidth, int16_t boardHeight)
{
    for (int16_t r = 1; r <= boardHeight; ++r)
        for (int16_t c = 1; c <= boardWidth; ++c) DrawCoveredCell(20 * c, 20 * r);
}

void DrawConfigButton()
{
    DrawRaisedBevel(500, 380, 620, 405);
    setcolor(Red);
    settextstyle(DefaultFont, HorizDir, 1);
    outtextxy(510, 390, Cp437("Configuración"));
    setcolor(Black);
    DrawInnerShadow(500, 380, 620, 405);
}

void DrawGameScreen(int16_t boardWidth, int16_t boardHeight)
{
    const int16_t right = 20 * boardWidth + 20;
    const int16_t bottom = 20 * boardHeight + 20;

    // The grey fill from the corner stops at the board's white outline.
    setcolor(White);
    rectangle(20, 20, right, bottom);
    setfillstyle(SolidFill, LightGray);
    floodfill(1, 1, White);
    DrawSunkenBevel(20, 20, right, bottom);
    settextstyle(DefaultFont, HorizDir, 0);

    DrawSunkenBevel(500, 20, 620, 75);
    setcolor(Blue);
    settextjustify(CenterText, TopText);
    outtextxy(560, 49, "Por " + TextLine(1).substr(0, 6));
    outtextxy(560, 62, "Ozona Software");
    settextjustify(LeftText, TopText);
    settextstyle(TriplexFont, HorizDir, 1);
    outtextxy(505, 20, "DINAMITORIO");

    DrawSunkenBevel(510, 150, 610, 175);
    setcolor(Blue);
    settextstyle(DefaultFont, HorizDir, 1);
    outtextxy(515, 160, "Minas:");

    DrawSunkenBevel(510, 200, 610, 225);

    DrawRaisedBevel(500, 420, 620, 460);
    setcolor(Red);
    settextstyle(TriplexFont, HorizDir, 4);
    outtextxy(508, 420, "SALIDA");
    setcolor(Black);
    DrawInnerShadow(500, 420, 620, 460);

    DrawConfigButton();

    DrawRaisedBevel(510, 100, 610, 130);
    setcolor(Red);
    settextstyle(TriplexFont, HorizDir, 3);
    outtextxy(522, 100, "NUEVO ");
    setcolor(Black);
    DrawInnerShadow(510, 100, 610, 130);
}

void EraseWinBox()
{
    setfillstyle(SolidFill, LightGray);
    bar(506, 236, 614, 269);
}

void NewGame()
{
    HideMouse();
    DrawPressedLook(510, 100, 610, 130);
    DrawCoveredBoard(width, height);
    Randomize();
    LayBoard();
    // Raise the button again around its caption, which no bevel touches.
    DrawRaisedBevel(510, 100, 610, 130);
    line(510, 130, 507, 133);
    line(610, 100, 613, 97);
    DrawInnerShadow(510, 100, 610, 130);
    ShowMouse();
}

static void ShowWinBox()
{
    DrawSunkenBevel(510, 240, 610, 265);
    setcolor(Red);
    settextstyle(DefaultFont, HorizDir, 1);
    outtextxy(516, 250, "LO HICISTE!");
}

// Reads the mouse and ticks the clock until the buttons are no longer `held`.
static void WaitButtonsChange(int16_t held)
{
    do {
        ReadMouseState();
        ClockTick();
    } while (MouseButtons() == held);
}

// One pass of the play loop; true when the player leaves.
static bool PlayOnePass()
{
    WantInput(InputKind::Mouse, "q");
    ReadMouseState();
    const int16_t x = MouseX();
    const int16_t y = MouseY();
    const bool onBoard = 20 < x && x < 20 * width + 20 && 20 < y && y < 20 * height + 20;
    bool left = MouseButtons() == 1;
    const bool right = MouseButtons() == 2;
    const bool onSalida = 500 < x && x < 620 && 420 < y && y < 460;
    const bool onNuevo = 510 < x && x < 610 && 100 < y && y < 130;
    const bool onConfig = 500 < x && x < 620 && 380 < y && y < 405;
    const bool leave = onSalida && left;

    if (onBoard && right && gameRunning) {
        WaitButtonsChange(2);
        HideMouse();
        ToggleFlag(MouseX() / 20, MouseY() / 20);
        ShowMouse();
    }
    if (onBoard && left && gameRunning) {
        WaitButtonsChange(1);
        left = false;
        StepOnCell(MouseX() / 20, MouseY() / 20);
    }
    if (onConfig && left) {
        HideMouse();
        DrawPressedLook(500, 380, 620, 405);
        ShowMouse();
        WaitLeftUp();
        SettingsDialog();
        EraseWinBox();
        lastSecond = CurrentSecond();
    }
    if (onNuevo && left) {
        gameRunning = true;
        NewGame();
        ShowMinesLeft();
        ResetClock();
        EraseWinBox();
    }
    if (gameRunning) ClockTick();
    if (IsWon()) {
        ShowWinBox();
        gameRunning = false;
    }
    if (KeyPressed()) {
        uint8_t ch = ReadKey();
        // An extended key comes as 0 and a scan code; the scan code is no
        // character (PgDn's equals "Q"), so it is dropped with the 0.
        if (ch == 0) {
            if (KeyPressed()) ReadKey();
        } else if (ch == 'q' || ch == 'Q') {
            RunCommandShell();
        }
    }
    return leave;
}

}  // namespace dinamitorio

void RunDinamitorio()
{
    using namespace dinamitorio;
    cleardevice();
    settextjustify(LeftText, TopText);
    LoadSettings();
    Randomize();
    LayBoard();
    gameRunning = true;
    DrawCoveredBoard(width, height);
    DrawGameScreen(width, height);
    ShowMinesLeft();
    ShowMouse();
    ResetClock();
    while (!PlayOnePass()) {
    }
    HideMouse();
    cleardevice();
}
