// The installed set of files and the texts the program carries, chosen
// together: the data tool writes the files from these values and the
// installation check expects exactly them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace installed {

// Seven information lines (UTF-8 here, code page 437 in the program), at most 35 characters.
// Line 1: its first 22 characters are the centre button's caption, its first 6 follow "Por ".
inline constexpr std::array<std::string_view, 7> textLines = {
    "TRIQUEL Tres juegos en uno V1.1",
    "(C) 1994 Programas del Sur",
    "Bloquerama: fichas que caen",
    "Mabo: trios de bolas de colores",
    "Dinamitorio: busca las minas",
    "Elige un juego con la tecla o raton",
    "Pulsa una tecla para seguir",
};

// File names 1 to 6 (8.3 form).
inline constexpr std::array<std::string_view, 6> fileNames = {
    "LEEME.TXT", "TRIQUEL.DAT", "FRACTAL.DAT", "BLOQUES.IMG", "FONDO.IMG", "MABO.PAN",
};

// Expected sizes in bytes of files 1 to 6.
inline constexpr std::array<uint32_t, 6> fileSizes = {
    0, 0, 882, 2016, 153618, 124418,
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

// Seventeen byte positions (from 1) in the data file, see the installation check.
inline constexpr std::array<uint16_t, 17> textPositions = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// Seed of the scrambled text table; chosen so that no stored character byte is 0.
inline constexpr uint32_t tableSeed = 0x5EED1994u;

}  // namespace installed
