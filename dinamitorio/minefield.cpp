/*
 * Keeps mines, flags and opened cells in three parallel grids and draws a cell when its state
 * changes. LayBoard has to run before the first step. StepOnCell decides what a step means: a free
 * cell goes to OpenCell, which spreads through empty areas by recursion and raises the count that
 * IsWon compares, while a mine is moved away or ends the game. The clock has no timer of its own
 * and advances only when ClockTick is called.
 */
#include "minefield.h"

#include <cstring>

#include "console.h"
#include "drawing_kit.h"
#include "game_mouse.h"
#include "graphics.h"

namespace dinamitorio {

int16_t width = DefaultWidth;
int16_t height = DefaultHeight;
int16_t mineCount = DefaultMineCount;

uint8_t mineGrid[GridSize][GridSize];
uint8_t flagGrid[GridSize][GridSize];
uint8_t openGrid[GridSize][GridSize];

int16_t minesLeft;
int16_t openedCount;
bool firstMove;
bool gameRunning;
uint16_t clockSeconds;
uint16_t clockMinutes;
uint16_t lastSecond;

namespace {

bool IsBoardCell(int16_t c, int16_t r)
{
    return c >= 1 && c <= width && r >= 1 && r <= height;
}

}  // namespace

void LayBoard()
{
    std::memset(mineGrid, 0, sizeof mineGrid);
    std::memset(flagGrid, 0, sizeof flagGrid);
    std::memset(openGrid, 0, sizeof openGrid);
    for (int16_t laid = 0; laid < mineCount;) {
        int16_t c = int16_t(Random(uint16_t(width)) + 1);
        int16_t r = int16_t(Random(uint16_t(height)) + 1);
        // A cell that already holds a mine is passed over and another is drawn, so exactly
        // mineCount different cells are filled. The loop can end only while mineCount is at most
        // width × height.
        if (mineGrid[c][r] == 0) {
            mineGrid[c][r] = 1;
            ++laid;
        }
    }
    firstMove = true;
    minesLeft = mineCount;
    openedCount = 0;
}

void CountNeighbours(int16_t c, int16_t r, int16_t& count, int16_t& colour)
{
    static const int16_t colourOfCount[9] = {7, DarkGray, LightBlue, Yellow, Magenta,
                                             Brown, Red, Yellow, DarkGray};
    count = 0;
    for (int16_t i = c - 1; i <= c + 1; ++i)
        for (int16_t j = r - 1; j <= r + 1; ++j)
            if ((i != c || j != r) && mineGrid[i][j] == 1) ++count;
    colour = colourOfCount[count];
}

void OpenCell(int16_t c, int16_t r)
{
    if (!IsBoardCell(c, r)) return;
    if (openGrid[c][r] == 1 || flagGrid[c][r] == 1) return;
    // Marked before the recursion, so that neighbours calling back into this cell return at once.
    openGrid[c][r] = 1;
    // Both exits below show the mouse once, which keeps hides and shows paired through the
    // recursion.
    HideMouse();
    int16_t count, colour;
    CountNeighbours(c, r, count, colour);
    ++openedCount;
    if (count == 0) {
        // A wide spread draws many cells, and ClockTick adds at most one second per call, so it is
        // called here to keep seconds from being lost.
        ClockTick();
        DrawOpenCell(CellSize * c, CellSize * r);
        OpenCell(c - 1, r - 1);
        OpenCell(c - 1, r);
        OpenCell(c - 1, r + 1);
        OpenCell(c, r - 1);
        OpenCell(c, r + 1);
        OpenCell(c + 1, r - 1);
        OpenCell(c + 1, r);
        OpenCell(c + 1, r + 1);
        ShowMouse();
        return;
    }
    DrawOpenCell(CellSize * c, CellSize * r);
    DrawCellNumber(CellSize * c, CellSize * r, count, colour);
    ShowMouse();
    firstMove = false;
}

void StepOnCell(int16_t c, int16_t r)
{
    if (!IsBoardCell(c, r)) return;
    if (flagGrid[c][r] == 1) return;
    if (mineGrid[c][r] == 0) {
        OpenCell(c, r);
    } else if (firstMove) {
        // The mine moves before the cell is opened, because it may land next door and must then be
        // counted in the number shown.
        MoveMineAway(c, r);
        OpenCell(c, r);
    } else {
        HideMouse();
        // Has to come first: it redraws the stepped-on cell as an open one with a mine, and the
        // red is then filled in around that mine.
        RevealMines();
        DrawExplodedCell(CellSize * c, CellSize * r);
        ShowMouse();
        gameRunning = false;
    }
}

void MoveMineAway(int16_t c, int16_t r)
{
    mineGrid[c][r] = 0;
    int16_t nc, nr;
    // Needs a free cell other than (c, r) to end; a limit of width × height − 1 mines leaves one.
    do {
        nc = int16_t(Random(uint16_t(width)) + 1);
        nr = int16_t(Random(uint16_t(height)) + 1);
    } while (mineGrid[nc][nr] == 1 || (nc == c && nr == r));
    mineGrid[nc][nr] = 1;
    firstMove = false;
}

void ToggleFlag(int16_t c, int16_t r)
{
    if (!IsBoardCell(c, r) || openGrid[c][r] == 1) return;
    if (flagGrid[c][r] == 0) {
        DrawFlag(CellSize * c, CellSize * r);
        flagGrid[c][r] = 1;
        --minesLeft;
    } else {
        DrawCoveredCell(CellSize * c, CellSize * r);
        flagGrid[c][r] = 0;
        ++minesLeft;
    }
    ShowMinesLeft();
}

void RevealMines()
{
    for (int16_t c = 1; c <= width; ++c)
        for (int16_t r = 1; r <= height; ++r) {
            // A flag standing on a mine matches neither branch, so it stays on show as correct.
            if (mineGrid[c][r] == 1 && flagGrid[c][r] == 0) {
                DrawOpenCell(CellSize * c, CellSize * r);
                DrawMine(CellSize * c, CellSize * r);
            } else if (flagGrid[c][r] == 1 && mineGrid[c][r] == 0) {
                DrawOpenCell(CellSize * c, CellSize * r);
                DrawMine(CellSize * c, CellSize * r);
                DrawWrongFlagCross(CellSize * c, CellSize * r);
            }
        }
}

bool IsWon()
{
    // Flags play no part. With 23 × 22 cells and 100 mines the game is won at 406 opened cells.
    return gameRunning && openedCount == int16_t(width * height - mineCount);
}

void ShowMinesLeft()
{
    setfillstyle(SolidFill, LightGray);
    bar(565, 151, 609, 174);
    setcolor(Red);
    settextstyle(DefaultFont, HorizDir, 1);
    outtextxy(568, 160, std::to_string(minesLeft));
}

uint16_t CurrentSecond()
{
    uint16_t hour, minute, second, hundredths;
    GetTime(hour, minute, second, hundredths);
    return second;
}

void ResetClock()
{
    lastSecond = CurrentSecond();
    clockSeconds = 0;
    clockMinutes = 0;
}

std::string ClockText(uint16_t minutes, uint16_t seconds)
{
    // 3 minutes and 7 seconds give "3:07".
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void ClockTick()
{
    uint16_t second = CurrentSecond();
    // Any change of second counts as one, including 59 to 0, however long the gap was. Code that
    // pauses the game therefore sets lastSecond afresh.
    if (second == lastSecond) return;
    if (++clockSeconds == 60) {
        clockSeconds = 0;
        ++clockMinutes;
    }
    setcolor(LightGray);
    setfillstyle(SolidFill, LightGray);
    HideMouse();
    bar(511, 201, 609, 224);
    setcolor(Black);
    settextstyle(DefaultFont, HorizDir, 2);
    outtextxy(515, 205, ClockText(clockMinutes, clockSeconds));
    ShowMouse();
    lastSecond = second;
}

}  // namespace dinamitorio
