// Dinamitorio's game screen, its panel buttons and the input loop.
#pragma once

#include <cstdint>

namespace dinamitorio {

void DrawGameScreen(int16_t boardWidth, int16_t boardHeight);
void DrawCoveredBoard(int16_t boardWidth, int16_t boardHeight);
void DrawConfigButton();
// Deals a fresh board behind a pressed NUEVO button.
void NewGame();
void EraseWinBox();

}  // namespace dinamitorio
