// The game screen: background picture, the sixteen cell images in two
// colour sets, and the switch between the sets.
#pragma once

#include <cstdint>

namespace bloquerama {

constexpr int CellImageCount = 16;
// Images 0–7 are set A, 8–15 set B; 0 and 8 are the empty cell.
extern void* cellImages[CellImageCount];
// 0 for set A, 8 for set B: a block of colour k is image colourSet + k.
extern uint8_t colourSet;

// Puts cell image i with its top-left corner at (x, y).
void PutCellImage(int x, int y, int image);

void LoadCellImages();
void ReleaseCellImages();
void DrawGameScreen();
void SwitchColourSet();

}  // namespace bloquerama
