/*
 * Plays one complete visit to the game and checks what it leaves behind: a cleared screen, the
 * pointer counter as it was before, the default settings in memory and no settings file on disk.
 */
#include "board_fixture.h"
#include "dinamitorio.h"

using namespace dinamitorio;

// SALIDA held down as the game starts: the first pass leaves.
TEST_F(ScratchBoardTest, VisitGivesTheScreenBackClearedAndThePointerHidden)
{
    const int hiddenByTheMenu = machine::PointerCounter();
    machine::MoveMouse(560, 440, 1);
    RunDinamitorio();
    EXPECT_EQ(machine::PointerCounter(), hiddenByTheMenu);
    const uint8_t* screen = ScreenPixels();
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) ASSERT_EQ(screen[i], 0) << i;
    EXPECT_FALSE(std::filesystem::exists("Config.dat"));
    EXPECT_EQ(width, 23);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(mineCount, 100);
    EXPECT_EQ(minesLeft, 100);
}
