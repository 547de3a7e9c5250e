// The well of 10 × 25 cells, the seven pieces and their turns, and the
// drawing of exactly the cells that change.
#pragma once

#include <cstdint>

namespace bloquerama {

// Columns 0–11 and rows 0–27 (rows grow upwards); the playing area is
// columns 1–10, rows 1–25, everything around it is border.
constexpr int WellColumns = 12;
constexpr int WellRows = 28;
constexpr int FirstRow = 1;
constexpr int TopRow = 25;
constexpr uint8_t EmptyCell = 0;
constexpr uint8_t BorderCell = 8;

extern uint8_t well[WellColumns][WellRows];

// The falling piece: pixel position of its centre cell, shape code, kind 1–7.
struct FallingPiece {
    int16_t x;
    int16_t y;
    uint16_t shape;
    uint8_t kind;
};
extern FallingPiece piece;
extern uint16_t nextShape;
extern uint8_t nextKind;

constexpr int16_t SpawnX = 275;
constexpr int16_t SpawnY = 61;
constexpr int16_t PreviewX = 76;
constexpr int16_t PreviewY = 373;

// Shape flag bits, each a cell relative to the centre (column, row upwards).
constexpr uint16_t DownRight = 0x001, Down = 0x002, DownLeft = 0x004, Right = 0x008, Left = 0x010,
                   UpRight = 0x020, Up = 0x040, UpLeft = 0x080, TwoRight = 0x100, TwoUp = 0x200;

constexpr int CellX(int column) { return 195 + 16 * column; }
constexpr int CellY(int row) { return 445 - 16 * row; }
int PieceColumn();
int PieceRow();
// The grid's value; anything outside the grid counts as border.
uint8_t WellCell(int column, int row);

// The spawn shape of kind 1–7.
uint16_t SpawnShape(int kind);

void ResetWell();
void ChoosePiece(uint16_t& shape, uint8_t& kind);
bool PieceFits(uint16_t shape, int columnStep);
bool PieceHasLanded();
void MovePieceDown();
void MovePieceRight();
void MovePieceLeft();
uint16_t TurnedShape(uint16_t shape);
void TurnPiece(uint16_t newShape);
void DrawPiece(int x, int y, uint16_t shape, int colour, bool skipCentre);
void LockAndClearRows(int& rowsRemoved, int& rowPoints);

}  // namespace bloquerama
