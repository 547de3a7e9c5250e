// A clean machine for Bloquerama's unit tests: cell image i is a plain
// 15 × 15 square of colour i, so the screen tells which image went where
// (except image 8, the empty cell of set B, which is black as installed).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "game_screen.h"
#include "graphics.h"
#include "machine.h"
#include "play.h"
#include "pixels.h"
#include "records.h"
#include "scoring.h"
#include "script_run.h"
#include "well.h"

class BloqueramaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine::Reset();
        machine::CatchHalts(true);
        machine::SetTimeLimitMicros(machine::EmulatedMicros() + 600'000'000ull);
        for (int i = 0; i < bloquerama::CellImageCount; ++i) {
            setfillstyle(SolidFill, i == 8 ? 0 : i);
            bar(0, 0, 14, 14);
            blocks_[i].resize(imagesize(0, 0, 14, 14));
            getimage(0, 0, 14, 14, blocks_[i].data());
            bloquerama::cellImages[i] = blocks_[i].data();
        }
        cleardevice();
        settextjustify(CenterText, TopText);  // as the game screen leaves it
        bloquerama::colourSet = 0;
        bloquerama::ResetWell();
        bloquerama::currentPlace = bloquerama::Places;
        for (auto& r : bloquerama::records) r = bloquerama::Record{};
        previousDir_ = std::filesystem::current_path();
    }

    void TearDown() override
    {
        std::filesystem::current_path(previousDir_);
        for (void*& image : bloquerama::cellImages) image = nullptr;
        machine::SetTimeLimitMicros(0);
        machine::CatchHalts(false);
    }

    // Works in a fresh scratch directory of its own.
    void EnterScratchDir(const std::string& name) { std::filesystem::current_path(ScratchDir(name)); }

    // The colour at the top-left pixel of the well cell.
    static int CellColour(int column, int row)
    {
        return getpixel(bloquerama::CellX(column), bloquerama::CellY(row));
    }

    static void PlacePiece(int column, int row, uint16_t shape, uint8_t kind)
    {
        bloquerama::piece = {int16_t(bloquerama::CellX(column)), int16_t(bloquerama::CellY(row)), shape, kind};
    }

private:
    std::vector<uint8_t> blocks_[bloquerama::CellImageCount];
    std::filesystem::path previousDir_;
};
