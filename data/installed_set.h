// The installed set of files and the texts the program carries, chosen
// together: the data tool writes the files from these values and the
// installation check expects exactly them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace installed {

// Seven information lines (UTF-8 here, code page 437 in the program), at most 35 characters.
// Line 1: its first 22 characters are the centre button's caption (one word a line, the
// third word under the blue "S" of the menu), its first 6 follow "Por ".
inline constexpr std::array<std::string_view, 7> textLines = {
    "Rafael Navarro Serrano (C) 1994",
    "TRIQUEL V1.1: tres juegos en uno",
    "Bloquerama: bloques que caen",
    "Mabo: tríos de bolas de colores",
    "Dinamitorio: busca las minas",
    "Elige juego con su letra o ratón",
    "S: información   E o Esc: salir",
};

// File names 1 to 6 (8.3 form): the players' notes, the data file with copies of the
// information texts, the fractal table, Bloquerama's cells and background, Mabo's screen.
inline constexpr std::array<std::string_view, 6> fileNames = {
    "LEEME.TXT", "TRIQUEL.DAT", "FRACTAL.DAT", "BLOQUES.IMG", "FONDO.IMG", "MABO.PAN",
};

// Expected sizes in bytes of files 1 to 6 (the data tool refuses to write other sizes).
inline constexpr std::array<uint32_t, 6> fileSizes = {
    1332, 1536, 882, 2016, 153618, 124418,
};

// DOS packed date (high word) and time (low word) of files 1 to 6.
constexpr uint32_t DosStamp(int year, int month, int day, int hour, int minute, int second)
{
    return (uint32_t((year - 1980) << 9 | month << 5 | day) << 16) |
           uint32_t(hour << 11 | minute << 5 | second / 2);
}
inline constexpr std::array<uint32_t, 6> fileStamps = {
    DosStamp(1994, 6, 11, 1, 10, 0), DosStamp(1994, 6, 11, 1, 10, 0), DosStamp(1994, 6, 11, 1, 10, 0),
    DosStamp(1994, 6, 11, 1, 10, 0), DosStamp(1994, 6, 11, 1, 10, 0), DosStamp(1994, 6, 11, 1, 10, 0),
};

// Seventeen byte positions (from 1) in the data file, in the order the installation
// check reads them: 1–8 the first 12 characters of text line 1; 9 text lines 1 and 2
// in one run; 10 and 17 the six characters before the last of text line 2; 11–13 text
// line 6; 14–16 text line 7. None of the copies overlaps another.
inline constexpr std::array<uint16_t, 17> textPositions = {
    17, 211, 389, 530, 702, 861, 1013, 1290, 95, 260, 430, 580, 760, 905, 1060, 1180, 1400,
};

// Seed of the scrambled text table; chosen so that no stored character byte is 0.
inline constexpr uint32_t tableSeed = 0x5EED1995u;

}  // namespace installed
