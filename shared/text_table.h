// The texts, installed-file names and sizes the program carries in scrambled
// form, rebuilt once at start-up and referred to by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Rebuilds the table from its stored form (the same result every time).
void RebuildTextTable();
// Text line i (1 to 7), code page 437.
const std::string& TextLine(int i);
// File name i (1 to 6).
const std::string& FileName(int i);
// Expected size in bytes of file i (1 to 6).
uint32_t ExpectedSize(int i);
// One stored entry back to text, one draw per character: the first byte is
// always taken, then bytes up to a zero byte, the slot's end or limit characters.
std::string UnscrambleEntry(const uint8_t* slot, std::size_t slotSize, std::size_t limit);
