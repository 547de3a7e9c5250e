// The pictures Dinamitorio is drawn from: bevels for boxes and buttons and
// the pictures a board cell can show. Each leaves a known drawing colour
// current, which callers rely on for the captions they draw next.
#pragma once

#include <cstdint>

#include "buttons.h"

namespace dinamitorio {

// (x1, y1)–(x2, y2) is the inner rectangle; the band adds 3 pixels around it.
void DrawRaisedBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // leaves black
void DrawSunkenBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // leaves black
void DrawPressedLook(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // leaves black
void DrawPressedLook(ButtonName button);                                // leaves black
// Bottom and right inner edges in the current colour.
void DrawInnerShadow(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// A cell with its top-left corner at (x, y).
void DrawCoveredCell(int16_t x, int16_t y);     // leaves white
void DrawOpenCell(int16_t x, int16_t y);        // leaves dark grey
void DrawCellNumber(int16_t x, int16_t y, int16_t digit, int16_t colour);
void DrawFlag(int16_t x, int16_t y);            // leaves black
void DrawMine(int16_t x, int16_t y);            // leaves black
void DrawWrongFlagCross(int16_t x, int16_t y);  // leaves black
void DrawExplodedCell(int16_t x, int16_t y);    // leaves black

}  // namespace dinamitorio
