#include "play_screen.h"

#include "buttons.h"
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

namespace {

// A button of the panel: raised, with its caption in red.
void DrawPanelButton(ButtonName name)
{
    const Button& b = buttons[name];
    DrawRaisedBevel(b.x1, b.y1, b.x2, b.y2);
    setcolor(Red);
    settextstyle(b.font, HorizDir, b.size);
    outtextxy(b.captionX, b.captionY, Cp437(b.caption));
    setcolor(Black);
    DrawInnerShadow(b.x1, b.y1, b.x2, b.y2);
}

}  // namespace

void DrawCoveredBoard(int16_t boardWidth, int16_t boardHeight)
{
    for (int16_t r = 1; r <= boardHeight; ++r)
        for (int16_t c = 1; c <= boardWidth; ++c) DrawCoveredCell(CellSize * c, CellSize * r);
}

void DrawConfigButton() { DrawPanelButton(ConfigButton); }

void DrawGameScreen(int16_t boardWidth, int16_t boardHeight)
{
    // The board's outline runs along the top-left corners of its first and
    // one-past-last cells.
    const int16_t right = CellSize * (boardWidth + 1);
    const int16_t bottom = CellSize * (boardHeight + 1);

    // The grey fill from the corner stops at the board's white outline.
    setcolor(White);
    rectangle(CellSize, CellSize, right, bottom);
    setfillstyle(SolidFill, LightGray);
    floodfill(1, 1, White);
    DrawSunkenBevel(CellSize, CellSize, right, bottom);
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

    DrawPanelButton(SalidaButton);
    DrawPanelButton(ConfigButton);
    DrawPanelButton(NuevoButton);
}

void EraseWinBox()
{
    setfillstyle(SolidFill, LightGray);
    bar(506, 236, 614, 269);
}

void NewGame()
{
    const Button& b = buttons[NuevoButton];
    HideMouse();
    DrawPressedLook(NuevoButton);
    DrawCoveredBoard(width, height);
    Randomize();
    LayBoard();
    // Raise the button again around its caption, which no bevel touches.
    DrawRaisedBevel(b.x1, b.y1, b.x2, b.y2);
    line(b.x1, b.y2, b.x1 - 3, b.y2 + 3);
    line(b.x2, b.y1, b.x2 + 3, b.y1 - 3);
    DrawInnerShadow(b.x1, b.y1, b.x2, b.y2);
    ShowMouse();
}

namespace {

void ShowWinBox()
{
    DrawSunkenBevel(510, 240, 610, 265);
    setcolor(Red);
    settextstyle(DefaultFont, HorizDir, 1);
    outtextxy(516, 250, "LO HICISTE!");
}

// Reads the mouse and ticks the clock until the buttons are no longer `held`.
void WaitButtonsChange(int16_t held)
{
    do {
        ReadMouseState();
        ClockTick();
    } while (MouseButtons() == held);
}

// One pass of the play loop; true when the player leaves.
bool PlayOnePass()
{
    WantInput(InputKind::Mouse, "q");
    WantCells(CellSize, CellSize, CellSize, width, height);
    ReadMouseState();
    const int16_t x = MouseX();
    const int16_t y = MouseY();
    const bool onBoard = CellSize < x && x < CellSize * (width + 1) && CellSize < y && y < CellSize * (height + 1);
    bool left = MouseButtons() == 1;
    const bool right = MouseButtons() == 2;
    const bool onSalida = Inside(SalidaButton, x, y);
    const bool onNuevo = Inside(NuevoButton, x, y);
    const bool onConfig = Inside(ConfigButton, x, y);
    const bool leave = onSalida && left;

    if (onBoard && right && gameRunning) {
        WaitButtonsChange(2);
        HideMouse();
        ToggleFlag(MouseX() / CellSize, MouseY() / CellSize);
        ShowMouse();
    }
    if (onBoard && left && gameRunning) {
        WaitButtonsChange(1);
        left = false;
        StepOnCell(MouseX() / CellSize, MouseY() / CellSize);
    }
    if (onConfig && left) {
        HideMouse();
        DrawPressedLook(ConfigButton);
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

}  // namespace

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
