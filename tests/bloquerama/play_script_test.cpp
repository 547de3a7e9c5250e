// Whole visits played through the script driver, from the menu.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "installed_set.h"
#include "pixels.h"
#include "script_run.h"

namespace {

const std::string startClock = "--clock \"1994-06-11 10:00:00\"";

// From the menu into the game, a name typed and the first piece falling.
const std::string startGame =
    "wait 200\n"
    "key B\n"
    "wait 300\n"
    "type Eva\n"
    "key Enter\n"
    "wait 50\n";

// Drop presses in bursts the 15-key buffer can hold.
std::string Drops(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += "key Space\n";
        if (i % 10 == 9) s += "wait 5\n";
    }
    return s + "wait 5\n";
}

struct Place {
    std::string name;
    uint8_t lines;
    uint16_t pieces, year, month, day, hour, minute, weekday;
    int32_t score;
};

Place PlaceIn(const std::vector<uint8_t>& table, int place)
{
    const uint8_t* p = table.data() + 30 * (place - 1);
    auto u16 = [p](int at) { return uint16_t(p[at] | p[at + 1] << 8); };
    Place r;
    r.name.assign(reinterpret_cast<const char*>(p + 1), std::min<int>(p[0], 10));
    r.lines = p[11];
    r.pieces = u16(12);
    r.year = u16(14);
    r.month = u16(16);
    r.day = u16(18);
    r.hour = u16(20);
    r.minute = u16(22);
    r.weekday = u16(24);
    r.score = int32_t(uint32_t(u16(26)) | uint32_t(u16(28)) << 16);
    return r;
}

// A table whose fifteen records any first piece beats: scores 15 down to 1.
std::vector<uint8_t> WeakTable()
{
    std::vector<uint8_t> table(480, 0);
    for (int i = 1; i <= 15; ++i) {
        uint8_t* p = table.data() + 30 * (i - 1);
        p[0] = 4;
        std::memcpy(p + 1, "Juan", 4);
        p[14] = 0xC9, p[15] = 0x07;  // 1993
        p[16] = 1, p[18] = uint8_t(i), p[24] = 5;
        p[26] = uint8_t(16 - i);
    }
    return table;
}

int CellXForTest(int column) { return 195 + 16 * column; }
int CellYForTest(int row) { return 445 - 16 * row; }

}  // namespace

TEST(BloqueramaScript, WholeGameEndsWithTheTableSavedAndTheMenuBack)
{
    const std::string dir = FreshGameDir("bloquerama_whole_game");
    std::vector<uint8_t> installed = ReadBytes(dir + "/Records.Blq");
    // No keys during play: the pieces pile up in the middle until one does not fit.
    ScriptResult run = RunScript(dir,
                                 startGame +
                                     "wait 300000\n"
                                     "shot over.png\n"
                                     "key Space\n"  // leaves "Game Over"; no answer to "¿Otra?"
                                     "wait 500\n"
                                     "shot table.png\n"
                                     "key n\n"
                                     "wait 500\n"
                                     "key B\n"
                                     "wait 500\n"
                                     "shot again.png\n",
                                 startClock);
    EXPECT_EQ(run.exitCode, 124) << run.output;

    Png over = ReadPng(dir + "/over.png");
    int blocksAtTop = 0;
    for (int c = 1; c <= 10; ++c) blocksAtTop += over.ColourAt(CellXForTest(c) + 7, CellYForTest(24) + 7) != 0;
    EXPECT_GT(blocksAtTop, 0) << "the pile reaches the spawn row";
    Png table = ReadPng(dir + "/table.png");
    int white = 0;
    for (int y = 60; y < 68; ++y)
        for (int x = 120; x < 620; ++x) white += table.ColourAt(x, y) == 15;
    EXPECT_GT(white, 50) << "the headings of the full table";

    std::vector<uint8_t> saved = ReadBytes(dir + "/Records.Blq");
    ASSERT_EQ(saved.size(), 480u);
    EXPECT_TRUE(std::equal(installed.begin(), installed.begin() + 450, saved.begin()))
        << "a short game stays below the fifteen shown places";
    Place game = PlaceIn(saved, 16);
    EXPECT_EQ(game.name, "Eva");
    EXPECT_GT(game.pieces, 5);
    EXPECT_EQ(game.score, 93 * game.pieces);
    EXPECT_EQ(game.lines, 0);
    EXPECT_EQ(game.year, 1994);
    EXPECT_EQ(game.month, 6);
    EXPECT_EQ(game.day, 11);
    EXPECT_EQ(game.weekday, 6);  // a Saturday
    EXPECT_EQ(game.hour, 10);

    // Back at the menu, B starts a new visit with the name prompt.
    Png again = ReadPng(dir + "/again.png");
    int yellow = 0;
    for (int y = 164; y < 172; ++y)
        for (int x = 220; x < 360; ++x) yellow += again.ColourAt(x, y) == 14;
    EXPECT_GT(yellow, 20);
}

// A controller alone, from the menu to the record table: the stick carries the pointer
// to the Bloquerama button and A clicks it, the letter picker types the name (A types
// the letter at the cursor, up changes it to the next), Start ends it; after the game,
// A leaves "Game Over" and B is the no of "¿Otra?".
TEST(BloqueramaScript, ANameEnteredWithTheControllerAloneIsSavedWithTheGame)
{
    const std::string dir = FreshGameDir("bloquerama_pad_name");
    auto press = [](const std::string& button) { return "pad " + button + " down\nwait 50\npad " + button + " up\nwait 50\n"; };
    std::string script = "wait 1000\n"
                         // Into the top right corner, then down and left onto the button (367–517, 20–40).
                         "pad leftx 32767\npad lefty -32768\nwait 2000\npad leftx 0\npad lefty 32767\nwait 50\n"
                         "pad lefty 0\npad leftx -32768\nwait 300\npad leftx 0\nwait 100\n" +
                         press("a") + "wait 1500\n" + press("a") + press("dpup") + press("dpup") + press("dpright") +
                         press("dpdown") + press("dpdown") + press("dpdown") + press("dpdown") + press("a") + press("b") + press("a") +
                         press("start") + "wait 300000\n" + press("a") + "wait 500\n" + press("b") + "wait 500\n";
    ScriptResult run = RunScript(dir, script, startClock);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    std::vector<uint8_t> saved = ReadBytes(dir + "/Records.Blq");
    ASSERT_EQ(saved.size(), 480u);
    Place game = PlaceIn(saved, 16);
    EXPECT_EQ(game.name, "AC9");  // A, C, then back past A to the space and 9: typed, deleted, typed again
    EXPECT_GT(game.pieces, 5);
}

TEST(BloqueramaScript, EscFollowedByAnotherKeyLeavesTheScreenAsItWas)
{
    const std::string dir = FreshGameDir("bloquerama_esc_no");
    std::vector<uint8_t> installed = ReadBytes(dir + "/Records.Blq");
    ScriptResult run = RunScript(dir,
                                 startGame +
                                     "shot before.png\n"
                                     "key Esc\n"
                                     "wait 50\n"
                                     "shot box.png\n"
                                     "key x\n"
                                     "wait 50\n"
                                     "shot after.png\n",
                                 startClock);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    Png box = ReadPng(dir + "/box.png");
    EXPECT_EQ(box.ColourAt(262, 224), 8);
    EXPECT_EQ(box.ColourAt(258, 240), 9);
    EXPECT_EQ(box.ColourAt(322, 240), 1);
    EXPECT_EQ(PixelsDiffering(ReadPng(dir + "/before.png"), ReadPng(dir + "/after.png")), 0);
    EXPECT_EQ(ReadBytes(dir + "/Records.Blq"), installed) << "nothing saved on a no";
}

TEST(BloqueramaScript, EscWithYesSavesTheUnfinishedGameAtItsPlace)
{
    const std::string dir = FreshGameDir("bloquerama_esc_yes");
    WriteBytes(dir + "/Records.Blq", WeakTable());
    ScriptResult run = RunScript(dir, startGame + Drops(30) + "wait 100\nkey Esc\nwait 50\nkey s\nwait 300\n", startClock);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    std::vector<uint8_t> saved = ReadBytes(dir + "/Records.Blq");
    ASSERT_EQ(saved.size(), 480u);
    Place game = PlaceIn(saved, 1);
    EXPECT_EQ(game.name, "Eva");
    EXPECT_EQ(game.pieces, 1);
    EXPECT_GT(game.score, 93);
    EXPECT_EQ((game.score - 93) % 61, 0) << "93 for the piece and 61 for each drop press";
    for (int place = 2; place <= 16; ++place) {
        EXPECT_EQ(PlaceIn(saved, place).name, "Juan");
        EXPECT_EQ(PlaceIn(saved, place).score, 17 - place);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/Records.Nue"));
}

TEST(BloqueramaScript, ShellOutAndExitRebuildTheScreen)
{
    const std::string dir = FreshGameDir("bloquerama_shell_out");
    // Two pieces settled, the third just started.
    std::string play = startGame + Drops(30) + "wait 100\n" + Drops(30) + "wait 100\n";
    ScriptResult run = RunScript(dir,
                                 play +
                                     "shot before.png\n"
                                     "key Q\n"
                                     "wait 100\n"
                                     "type echo hola\n"
                                     "key Enter\n"
                                     "wait 200\n"
                                     "text prompt.txt\n"
                                     "type exit\n"
                                     "key Enter\n"
                                     "wait 100\n"
                                     "shot after.png\n",
                                 startClock);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    std::string prompt = ReadText(dir + "/prompt.txt");
    EXPECT_NE(prompt.find("Escribe EXIT para volver a BLOQUERAMA"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("hola"), std::string::npos) << prompt;
    EXPECT_EQ(PixelsDiffering(ReadPng(dir + "/before.png"), ReadPng(dir + "/after.png")), 0);
}
