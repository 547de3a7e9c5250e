// Points, rows, level and speed after every piece; the side panel's
// figures, the statistics bars and the four-row celebration.
#pragma once

#include <cstdint>
#include <string>

namespace bloquerama {

extern uint8_t level;
// Pieces started of each kind 1–7 (index 0 unused).
extern uint8_t statistics[8];
// The figures as last drawn: score, pieces, lines, level.
extern std::string panelTexts[4];

uint16_t FallDelayForLevel(uint8_t level);
void AccountForPiece(int rowsRemoved, int rowPoints, uint8_t drops);
void ShowPanelFigures(int colour);
void DrawPanelFigures(int colour);
void AddStatisticsStep(int kind);
void DrawStatisticsBars();
void PlayCelebration();

}  // namespace bloquerama
