// A machine in graphics with Mabo's images built, and boards written from text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics.h"
#include "mabo_game.h"
#include "machine.h"
#include "script_run.h"
#include "start_graphics.h"

class MaboGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine::Reset();
        machine::SetStartClock(1994, 6, 11, 10, 0, 0);  // the same trios on every run
        machine::CatchHalts(true);
        StartGraphics();
        mabo::BuildCellImages();
        mabo::CaptureBlankPatches();
        mabo::ClearBoard();
        mabo::score = 0;
        mabo::gain = 0;
        mabo::level = 0;
        mabo::piecesInLevel = 0;
        mabo::colourCount = 4;
        mabo::pollCount = 1000;
        mabo::colourBombAvailable = true;
    }
    void TearDown() override
    {
        mabo::FreeImages();
        machine::CatchHalts(false);
    }
};

// The playfield from text, one string per row ending with row 21; each string
// is columns 2..11: '.' empty, '2'..'9' a ball, 'B' the colour bomb. Rows not
// given are empty. Column heights follow the cells. The cells are drawn too.
inline void LoadBoard(const std::vector<std::string>& rows)
{
    using namespace mabo;
    ClearBoard();
    cleardevice();
    const int firstRow = BottomPlayRow + 1 - int(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c) {
            const char ch = rows[i][std::size_t(c - LeftPlayColumn)];
            const uint8_t value = ch == '.' ? Empty : ch == 'B' ? ColourBomb : uint8_t(ch - '0');
            const int r = firstRow + int(i);
            SetCell(c, r, value);
            if (value != Empty) {
                ++columnHeight[c];
                PutImage(ColumnX(c), 16 * r + 13, ballImage[value]);
            }
        }
    }
}

// The playfield as text in LoadBoard's form, rows from first to 21.
inline std::vector<std::string> BoardRows(int first)
{
    using namespace mabo;
    std::vector<std::string> rows;
    for (int r = first; r <= BottomPlayRow; ++r) {
        std::string row;
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c) {
            const uint8_t v = Cell(c, r);
            row += v == Empty ? '.' : v == ColourBomb ? 'B' : v >= MarkOffset ? '*' : char('0' + v);
        }
        rows.push_back(row);
    }
    return rows;
}

// The screen colour at the centre of a ball of the value.
inline int ballColourOfValue(uint8_t value)
{
    constexpr int colours[11] = {0, 0, LightBlue, LightGreen, LightCyan, LightRed, White, Yellow, LightGray, Magenta, 0};
    return colours[value % mabo::MarkOffset];
}

// A full playfield of four colours in which no three equal balls line up.
inline std::vector<std::string> LineFreeBoard()
{
    std::vector<std::string> rows;
    for (int r = 0; r <= mabo::BottomPlayRow; ++r) {
        std::string row;
        for (int c = mabo::LeftPlayColumn; c <= mabo::RightPlayColumn; ++c) row += char('2' + (c + 2 * r) % 4);
        rows.push_back(row);
    }
    return rows;
}

// Runs the body with the current directory set to a fresh scratch directory.
template <typename Body>
void InScratchDir(const std::string& name, Body body)
{
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(ScratchDir(name));
    body();
    std::filesystem::current_path(home);
}
