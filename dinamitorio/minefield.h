// One Dinamitorio board and the rules played on it, with the mines-left
// read-out and the game clock. Every change of a cell is drawn at once.
#pragma once

#include <cstdint>
#include <string>

namespace dinamitorio {

constexpr int16_t DefaultWidth = 23;
constexpr int16_t DefaultHeight = 22;
constexpr int16_t DefaultMineCount = 100;
constexpr int16_t MaxWidth = 23;
constexpr int16_t MaxHeight = 22;
// A cell's side on the screen: cell (c, r) has its top-left corner at
// (CellSize × c, CellSize × r), so the board starts one cell in from the corner.
constexpr int16_t CellSize = 20;
// Columns and rows 0 and past the board stay empty, so neighbours of any
// board cell are read without a bounds test.
constexpr int GridSize = 26;

// Settings, loaded at the start of a visit.
extern int16_t width;
extern int16_t height;
extern int16_t mineCount;

// [column][row]; 1 = set.
extern uint8_t mineGrid[GridSize][GridSize];
extern uint8_t flagGrid[GridSize][GridSize];
extern uint8_t openGrid[GridSize][GridSize];

extern int16_t minesLeft;    // mine count minus flags; may go below 0
extern int16_t openedCount;  // cells opened since the board was laid
extern bool firstMove;       // the next step on a mine is forgiven
extern bool gameRunning;
extern uint16_t clockSeconds;
extern uint16_t clockMinutes;
extern uint16_t lastSecond;  // the time of day's seconds as the clock last saw them

void LayBoard();
// The mines around (c, r) and the colour its number is shown in.
void CountNeighbours(int16_t c, int16_t r, int16_t& count, int16_t& colour);
void OpenCell(int16_t c, int16_t r);
void StepOnCell(int16_t c, int16_t r);
void ToggleFlag(int16_t c, int16_t r);
void MoveMineAway(int16_t c, int16_t r);
void RevealMines();
bool IsWon();
void ShowMinesLeft();

void ResetClock();
void ClockTick();
// "M:SS" for the clock box.
std::string ClockText(uint16_t minutes, uint16_t seconds);
// The seconds of the time of day now.
uint16_t CurrentSecond();

}  // namespace dinamitorio
