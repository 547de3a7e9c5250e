/*
 * Checks how the board's width, height and mine count travel to and from Config.dat, how loading
 * pulls bad values into range, and how a typed mine count is accepted or refused. The tests set
 * the game's global settings directly, call LoadSettings, SaveSettings or EnterMineCount, then
 * compare the globals and the file's bytes. File names are relative, so everything happens in the
 * current directory. Keys have to be queued before EnterMineCount is called, since it takes them
 * from the emulated keyboard.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "script_run.h"
#include "settings.h"

using namespace dinamitorio;

namespace {

using SettingsTest = ScratchBoardTest;

// Each value goes low byte first, negatives in two's complement: -5 becomes FB FF. The cast to
// uint16_t makes the shift work on the bit pattern instead of on a signed number.
std::vector<uint8_t> Record(int16_t w, int16_t h, int16_t m)
{
    return {uint8_t(w & 0xFF), uint8_t(uint16_t(w) >> 8), uint8_t(h & 0xFF), uint8_t(uint16_t(h) >> 8),
            uint8_t(m & 0xFF), uint8_t(uint16_t(m) >> 8)};
}

}  // namespace

TEST_F(SettingsTest, MissingFileGivesTheDefaultsAndCreatesNothing)
{
    // Any width but 23 will do: it shows that the default is really assigned and not just left
    // over.
    width = 3;
    LoadSettings();
    EXPECT_EQ(width, 23);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(mineCount, 100);
    EXPECT_FALSE(std::filesystem::exists("Config.dat"));
}

TEST_F(SettingsTest, SavedRecordIsSixLittleEndianBytesAndReadsBack)
{
    width = 17;
    height = 9;
    // 17 × 9 is 153 cells, so the remainder is at most 152 and leaves a free cell. Here it is 300
    // - 153 = 147, which loading must not change.
    mineCount = 300 % (17 * 9);
    SaveSettings();
    EXPECT_EQ(ReadBytes("Config.dat"), Record(17, 9, 147));
    EXPECT_FALSE(std::filesystem::exists("Config.tmp"));

    // Overwritten so that the values checked next can only have come from the file.
    width = height = mineCount = 1;
    LoadSettings();
    EXPECT_EQ(width, 17);
    EXPECT_EQ(height, 9);
    EXPECT_EQ(mineCount, 147);

    // Saving again replaces the file whole.
    mineCount = 2;
    SaveSettings();
    EXPECT_EQ(ReadBytes("Config.dat"), Record(17, 9, 2));
}

TEST_F(SettingsTest, OnlyTheFirstRecordIsRead)
{
    std::vector<uint8_t> bytes = Record(4, 5, 6);
    for (uint8_t b : Record(20, 20, 20)) bytes.push_back(b);
    WriteBytes("Config.dat", bytes);
    LoadSettings();
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 5);
    EXPECT_EQ(mineCount, 6);
}

TEST_F(SettingsTest, ValuesOutOfRangeAreBroughtIntoRange)
{
    struct Case { int16_t w, h, m, wantW, wantH, wantM; };
    // Width is held to 1–23 and height to 1–22 first; the mines are then held to 0 up to one less
    // than the cells of the corrected board. So 32767 × -32768 becomes 23 × 1, and its 32767 mines
    // become 22.
    for (Case k : {Case{23, 22, 505, 23, 22, 505}, Case{23, 22, 506, 23, 22, 505},
                   Case{24, 30, 100, 23, 22, 100}, Case{0, 0, 0, 1, 1, 0},
                   Case{-5, 10, -3, 1, 10, 0}, Case{5, 5, 25, 5, 5, 24},
                   Case{32767, -32768, 32767, 23, 1, 22}, Case{1, 1, 1, 1, 1, 0}}) {
        WriteBytes("Config.dat", Record(k.w, k.h, k.m));
        LoadSettings();
        EXPECT_EQ(width, k.wantW) << k.w << " " << k.h << " " << k.m;
        EXPECT_EQ(height, k.wantH) << k.w << " " << k.h << " " << k.m;
        EXPECT_EQ(mineCount, k.wantM) << k.w << " " << k.h << " " << k.m;
        LayBoard();  // must end: a free cell is left for every mine
        EXPECT_EQ(MinesOnGrid(), k.wantM);
    }
}

TEST_F(SettingsTest, ShortFileEndsWithTheReadError)
{
    // Half of a six-byte record, so the read runs out of data in the middle of the height.
    WriteBytes("Config.dat", {23, 0, 22});
    try {
        LoadSettings();
        FAIL() << "a short file must end the program";
    } catch (const machine::ProgramEnded& end) {
        EXPECT_EQ(end.code, 100);
    }
}

TEST_F(SettingsTest, TypedMineCounts)
{
    struct Case {
        std::vector<std::pair<uint8_t, uint8_t>> keys;  // character, scan code
        // The mine count after the entry; 77, the value set before each case, means that the old
        // count was kept.
        int16_t want;
        bool accepted;
    };
    auto chars = [](const std::string& s) {
        std::vector<std::pair<uint8_t, uint8_t>> keys;
        for (char ch : s) keys.push_back({uint8_t(ch), 0});
        return keys;
    };
    // The board is 23 × 22, so the limit is 506 - 1 = 505. Characters other than digits are
    // skipped, leading zeros use up places, and Enter alone gives 0. In the last case 0x32 is also
    // the character code of "2": taking scan codes for characters would give 23 instead of 3.
    std::vector<Case> cases = {
        {chars("7\r"), 7, true},
        {chars("42\r"), 42, true},
        {chars("125"), 125, true},
        {chars("1259"), 125, true},  // three digits end the entry
        {chars("\r"), 0, true},
        {chars("x4a-2 \r"), 42, true},
        {chars("505"), 505, true},
        {chars("506"), 77, false},
        {chars("999"), 77, false},
        {chars("007"), 7, true},
        {{{0, 0x32}, {0, 0x4B}, {'3', 0}, {'\r', 0}}, 3, true},  // extended keys are not digits
    };
    for (const Case& k : cases) {
        width = 23;
        height = 22;
        mineCount = 77;
        settingsChanged = false;
        // The 9 of "1259" comes after the entry has ended. Emptying the queue keeps such a
        // leftover from becoming the first digit of the next case.
        machine::FlushKeys();
        for (auto [ch, scan] : k.keys) machine::PressKey(ch, scan);
        const int pointerBefore = machine::PointerCounter();
        EnterMineCount();
        EXPECT_EQ(mineCount, k.want) << k.keys.size() << " keys, want " << k.want;
        EXPECT_EQ(settingsChanged, k.accepted) << "want " << k.want;
        // Hiding and showing the pointer must balance, for refused counts too.
        EXPECT_EQ(machine::PointerCounter(), pointerBefore);
    }
    // The typed digits are shown at 572, 580 and 588.
    machine::FlushKeys();
    // Wipes what the cases above drew, so that black pixels found below belong to the new digits.
    setfillstyle(SolidFill, LightGray);
    bar(560, 320, 620, 345);
    // 888 is above the limit, yet its digits must still be on the screen after the call.
    for (char ch : std::string("888")) machine::PressKey(uint8_t(ch));
    EnterMineCount();
    for (int x : {572, 580, 588}) {
        bool black = false;
        for (int dx = 0; dx < 8; ++dx)
            for (int dy = 0; dy < 8; ++dy) black |= getpixel(x + dx, 330 + dy) == Black;
        EXPECT_TRUE(black) << x;
    }
}

TEST_F(SettingsTest, TypedCountMustLeaveAFreeCell)
{
    // Six cells, so 6 mines are refused and 5 are the most allowed. Enter is needed because fewer
    // than three digits do not end the entry.
    width = 2;
    height = 3;
    mineCount = 1;
    settingsChanged = false;
    for (char ch : std::string("6\r")) machine::PressKey(uint8_t(ch));
    EnterMineCount();
    EXPECT_EQ(mineCount, 1);
    EXPECT_FALSE(settingsChanged);
    for (char ch : std::string("5\r")) machine::PressKey(uint8_t(ch));
    EnterMineCount();
    EXPECT_EQ(mineCount, 5);
    EXPECT_TRUE(settingsChanged);
}
