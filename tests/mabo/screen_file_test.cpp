// Reading the screen file: missing, short and damaged files.
#include <filesystem>

#include "game_fixture.h"
#include "script_run.h"
#include "text_table.h"

using namespace mabo;

namespace {
// Builds a block of exactly the given number of bytes, header included. The header holds width - 1
// and height - 1, each as 16 bits with the low byte first, so bytes must be at least 4.
std::vector<uint8_t> Block(int width, int height, uint8_t fill, std::size_t bytes)
{
    std::vector<uint8_t> block(bytes, fill);
    block[0] = uint8_t(width - 1);
    block[1] = uint8_t((width - 1) >> 8);
    block[2] = uint8_t(height - 1);
    block[3] = uint8_t((height - 1) >> 8);
    return block;
}

// Returns the code with which the step ended the program, or -1 if it returned normally.
int EndCode(void (*step)())
{
    try {
        step();
    } catch (const machine::ProgramEnded& end) {
        return end.code;
    }
    return -1;
}
}  // namespace

TEST_F(MaboGame, ScreenFileProblemsStopTheProgramOrLeaveTheBlockOut)
{
    RebuildTextTable();
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(ScratchDir("mabo_screen_file"));

    // The scratch directory has no screen file yet, so this check must come before the first
    // WriteBytes.
    EXPECT_EQ(EndCode(DrawScreenFile), 4) << "missing file";

    // Block 1 claims more rows than it holds: it is not drawn, the others are.
    std::vector<uint8_t> file = Block(240, 0xFFFF, 0xFF, 44286);
    const std::vector<uint8_t> right = Block(239, 369, 0xFF, 44286), bottom = Block(640, 112, 0xFF, 35846);
    file.insert(file.end(), right.begin(), right.end());
    file.insert(file.end(), bottom.begin(), bottom.end());
    WriteBytes(FileName(6), file);
    StartGraphics();
    EXPECT_EQ(EndCode(DrawScreenFile), -1);
    EXPECT_EQ(getpixel(100, 100), Black);
    // White here shows that the second block is found at its fixed offset of 44286 bytes, although
    // the first header claims far more rows.
    EXPECT_EQ(getpixel(500, 100), White);
    EXPECT_EQ(getpixel(300, 450), White);
    EXPECT_EQ(getpixel(300, 100), Black);

    // The cut falls 1000 bytes into the second block, so reading must stop there with code 100.
    file.resize(44286 + 1000);
    WriteBytes(FileName(6), file);
    EXPECT_EQ(EndCode(DrawScreenFile), 100) << "short file";

    std::filesystem::current_path(home);
}
