#include <vector>

#include "console.h"
#include "fixture.h"
#include "text_table.h"

using namespace bloquerama;

namespace {

// An image block whose header claims width × height pixels, padded or cut
// to the bytes the file gives it; every pixel of the body has colour 15.
std::vector<uint8_t> Block(int width, int height, std::size_t bytes)
{
    std::vector<uint8_t> block(bytes, 0xFF);
    block[0] = uint8_t(width - 1), block[1] = uint8_t((width - 1) >> 8);
    block[2] = uint8_t(height - 1), block[3] = uint8_t((height - 1) >> 8);
    return block;
}

void Append(std::vector<uint8_t>& file, const std::vector<uint8_t>& block)
{
    file.insert(file.end(), block.begin(), block.end());
}

}  // namespace

// Blocks are read whole from the files; one whose own size asks for more
// bytes than were read is never put, as putting it would read past its end.
TEST_F(BloqueramaTest, PictureBlocksClaimingMoreThanTheirBytesAreNotDrawn)
{
    RebuildTextTable();
    EnterScratchDir("bloquerama_oversized_blocks");
    const unsigned cellBytes = imagesize(1, 1, 15, 15);
    std::vector<uint8_t> cells;
    Append(cells, Block(15, 15, cellBytes));  // image 0: sound
    for (int i = 1; i < CellImageCount; ++i) Append(cells, Block(16, 480, cellBytes));
    WriteBytes(FileName(4), cells);
    LoadCellImages();
    for (int i = 0; i < CellImageCount; ++i) PutCellImage(CellX(1 + i % 10), CellY(1 + i / 10), i);
    EXPECT_EQ(CountOnScreen(White), 15 * 15);
    ReleaseCellImages();

    const unsigned stripBytes = imagesize(0, 0, 639, 159);
    std::vector<uint8_t> background;
    Append(background, Block(640, 160, stripBytes));  // top strip: sound
    Append(background, Block(640, 480, stripBytes));
    Append(background, Block(640, 160, stripBytes));
    WriteBytes(FileName(5), background);
    DrawGameScreen();
    for (int y : {0, 159, 320, 479}) EXPECT_EQ(getpixel(0, y), White) << y;
    EXPECT_EQ(getpixel(0, 160), Black);
    EXPECT_EQ(getpixel(0, 319), Black);
}

// A short background ends the program with the runtime error; its strip
// buffer is given back all the same (the sanitizer build checks for leaks).
TEST_F(BloqueramaTest, ShortBackgroundIsARuntimeError)
{
    RebuildTextTable();
    EnterScratchDir("bloquerama_short_background");
    WriteBytes(FileName(5), std::vector<uint8_t>(imagesize(0, 0, 639, 159) * 2, 0));
    try {
        DrawGameScreen();
        ADD_FAILURE() << "the program went on";
    } catch (const machine::ProgramEnded& end) {
        EXPECT_EQ(end.code, 100);
    }
}
