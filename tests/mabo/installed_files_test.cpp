// The data tool's picture agrees with what the game draws over it; its table is a valid start.
#include "game_fixture.h"
#include "text_table.h"

using namespace mabo;

namespace {
// With black true every pixel must be black; with black false none may be, which is stricter than
// "not all black". Both corners are included.
bool AllOf(int x1, int y1, int x2, int y2, bool black)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if ((getpixel(x, y) == Black) != black) return false;
    return true;
}

// The rectangle is black and the one-pixel ring around it is not.
bool BlackBoxExactly(int x1, int y1, int x2, int y2)
{
    // The rows above and below take in the ring's corners, so the side columns need only y1 to y2.
    return AllOf(x1, y1, x2, y2, true) && AllOf(x1 - 1, y1 - 1, x2 + 1, y1 - 1, false) &&
           AllOf(x1 - 1, y2 + 1, x2 + 1, y2 + 1, false) && AllOf(x1 - 1, y1, x1 - 1, y2, false) &&
           AllOf(x2 + 1, y1, x2 + 1, y2, false);
}
}  // namespace

TEST_F(MaboGame, ScreenPictureLeavesTheReadOutsPreviewAndPlayfieldBlack)
{
    RebuildTextTable();
    const std::string dir = FreshGameDir("mabo_installed_files");
    EXPECT_EQ(ReadBytes(dir + "/" + FileName(6)).size(), ExpectedSize(6));
    EXPECT_EQ(ReadBytes(dir + "/" + FileName(6)), ReadBytes(FreshGameDir("mabo_installed_again") + "/" + FileName(6)))
        << "the same picture on every run";

    InScratchDir("mabo_installed_draw", [&] {
        // DrawScreenFile takes no path, so the picture is copied under its own name into the
        // current directory.
        WriteBytes(FileName(6), ReadBytes(dir + "/" + FileName(6)));
        DrawScreenFile();
    });
    // The read-outs must fit their boxes to the pixel; the areas tested with AllOf need only be
    // black and may have more black around them.
    EXPECT_TRUE(BlackBoxExactly(41, 120, 190, 145)) << "score";
    EXPECT_TRUE(BlackBoxExactly(41, 150, 180, 185)) << "gain";
    EXPECT_TRUE(BlackBoxExactly(122, 242, 175, 268)) << "level";
    EXPECT_TRUE(AllOf(500, 96, 525, 153, true)) << "the next-trio preview with room around it";
    EXPECT_TRUE(AllOf(240, 0, 400, 367, true)) << "the playfield";
    EXPECT_TRUE(AllOf(236, 382, 412, 434, true)) << "the title word's place";
}

TEST(MaboInstalledTable, StartingTableHasTenPaddedNamesAndFallingScores)
{
    const std::vector<uint8_t> bytes = ReadBytes(FreshGameDir("mabo_installed_table") + "/record.mab");
    // An assertion that ends the test, because DecodeTable gets a bare pointer and cannot tell how
    // many bytes follow it.
    ASSERT_EQ(bytes.size(), std::size_t(TableBytes));
    DecodeTable(bytes.data());
    for (int i = 0; i < TableSize; ++i) {
        // A full length byte means that the name is stored with its padding, as FitName makes it.
        EXPECT_EQ(bytes[std::size_t(i * EntryBytes)], NameLength);
        EXPECT_NE(highScores[std::size_t(i)].Name().front(), ' ');
        if (i > 0) {
            EXPECT_LT(highScores[std::size_t(i)].score, highScores[std::size_t(i - 1)].score);
        }
    }
    // As the scores fall strictly, a positive last one makes all ten positive.
    EXPECT_GT(highScores[TableSize - 1].score, 0);
}
