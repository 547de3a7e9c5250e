// The 80 × 25 text screen shown while the program is out of graphics.
// Everything written to it is copied to standard output as UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace textscreen {

constexpr int Columns = 80;
constexpr int Rows = 25;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attribute = 0x07;  // foreground in the low nibble, background in the high one
};

// The cell at column c and row r, both from 0.
const Cell& At(int c, int r);
// Cursor column and row from 0.
int CursorColumn();
int CursorRow();
// The text screen becomes what the window shows, blank (the graphics layer calls this).
void Show();
// Blank screen, cursor home, grey on black.
void Reset();
// Goes up with every change of the cells: a host compares it to tell what it has shown.
uint64_t Revision();
// True when no cell shows a character or a background colour.
bool Blank();
// Whether what is written is copied to standard output (off while a replay plays).
void SetEcho(bool on);
// The 25 lines as UTF-8 with trailing blanks removed.
std::string Dump();

}  // namespace textscreen
