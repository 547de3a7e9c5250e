// A fresh machine in graphics mode and an empty board of a chosen size.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <initializer_list>
#include <utility>

#include "console.h"
#include "graphics.h"
#include "machine.h"
#include "minefield.h"
#include "play_screen.h"
#include "script_run.h"
#include "start_graphics.h"

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine::Reset();
        machine::CatchHalts(true);
        machine::SetTimeLimitMicros(600'000'000);
        StartGraphics();
        settextjustify(LeftText, TopText);
        UseBoard(5, 4, 0);
    }

    // A freshly laid board, drawn covered on a cleared screen.
    static void UseBoard(int16_t w, int16_t h, int16_t mines)
    {
        using namespace dinamitorio;
        width = w;
        height = h;
        mineCount = mines;
        LayBoard();
        gameRunning = true;
        cleardevice();
        DrawCoveredBoard(w, h);
    }

    static void PlaceMines(std::initializer_list<std::pair<int, int>> cells)
    {
        using namespace dinamitorio;
        std::memset(mineGrid, 0, sizeof mineGrid);
        mineCount = 0;
        for (auto [c, r] : cells) {
            mineGrid[c][r] = 1;
            ++mineCount;
        }
        minesLeft = mineCount;
    }

    static int MinesOnGrid()
    {
        int n = 0;
        for (auto& column : dinamitorio::mineGrid)
            for (uint8_t cell : column) n += cell;
        return n;
    }
};

// The same, with the current directory in a scratch folder of its own.
class ScratchBoardTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        dir = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    std::string dir;
    std::filesystem::path previous;
};
