// Whole visits to Dinamitorio from the menu, played through the script driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dinamitorio_cells.h"
#include "graphics.h"
#include "installed_set.h"
#include "pixels.h"
#include "script_run.h"

namespace {

std::vector<uint8_t> Record(int16_t w, int16_t h, int16_t m)
{
    return {uint8_t(w & 0xFF), uint8_t(uint16_t(w) >> 8), uint8_t(h & 0xFF), uint8_t(uint16_t(h) >> 8),
            uint8_t(m & 0xFF), uint8_t(uint16_t(m) >> 8)};
}

// The game draws with the pointer hidden and shows it when it polls again, so
// "until pointer" after an action waits for the drawing the action caused.
const std::string EnterGame = "wait 300\nkey D\nwait 60\nuntil pointer\n";

std::string Press(int x, int y, int button = 1)
{
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(button) +
           "\nwait 60\nmouse " + std::to_string(x) + " " + std::to_string(y) + " 0\nwait 60\n";
}

std::string Click(int x, int y, int button = 1) { return Press(x, y, button) + "until pointer\n"; }

// The settings dialog's Minas field keeps the pointer hidden until Enter.
std::string ClickIntoField(int x, int y) { return Press(x, y); }

// The pointer parked where no test looks, then a shot.
std::string Shot(const std::string& file) { return "mouse 300 470 0\nwait 60\nshot " + file + "\n"; }

// The centre of cell (c, r).
int CellX(int c) { return 20 * c + 10; }
int CellY(int r) { return 20 * r + 10; }

bool WinBoxShown(const Png& png) { return CountInShot(png, 516, 250, 604, 257, Red) > 0; }

}  // namespace


TEST(DinamitorioScript, BoardWithoutMinesIsWonByOneClick)
{
    const std::string dir = FreshGameDir("dinamitorio_zero_mines");
    WriteBytes(dir + "/Config.dat", Record(23, 22, 0));
    auto run = RunScript(dir, EnterGame + Shot("fresh.png") + Click(CellX(5), CellY(7)) + "wait 500\n" +
                                  Shot("win.png"));
    EXPECT_EQ(run.exitCode, 124) << run.output;
    Png fresh = ReadPng(dir + "/fresh.png");
    EXPECT_TRUE(CellLooksCovered(fresh, 1, 1));
    EXPECT_TRUE(CellLooksCovered(fresh, 23, 22));
    EXPECT_FALSE(WinBoxShown(fresh));
    EXPECT_EQ(fresh.ColourAt(1, 1), LightGray);
    EXPECT_EQ(fresh.ColourAt(490, 240), LightGray);  // between the board frame and the panel

    Png win = ReadPng(dir + "/win.png");
    for (int c : {1, 12, 23})
        for (int r : {1, 11, 22}) EXPECT_TRUE(CellLooksOpen(win, c, r)) << c << "," << r;
    EXPECT_TRUE(WinBoxShown(win));
    EXPECT_EQ(win.ColourAt(508, 238), Black);  // the win box's sunken frame
    EXPECT_EQ(ReadBytes(dir + "/Config.dat"), Record(23, 22, 0));
}

// The board dealt on entering depends only on the emulated time, so a run
// with the same start deals the same board: a first run learns where the
// mines lie, a second plays the loss with that knowledge.
TEST(DinamitorioScript, LossRevealsTheBoard)
{
    constexpr int W = 8, H = 3;
    auto everyCell = [](auto&& fn) {
        for (int r = 1; r <= H; ++r)
            for (int c = 1; c <= W; ++c) fn(c, r);
    };
    const std::string probeDir = FreshGameDir("dinamitorio_loss_probe");
    WriteBytes(probeDir + "/Config.dat", Record(W, H, 8));
    std::string probe = EnterGame + Click(CellX(1), CellY(1)) + Shot("first.png");
    everyCell([&](int c, int r) { probe += Click(CellX(c), CellY(r)); });
    probe += Shot("probe.png");
    ASSERT_EQ(RunScript(probeDir, probe).exitCode, 124);
    Png first = ReadPng(probeDir + "/first.png");
    Png probed = ReadPng(probeDir + "/probe.png");
    const bool probeWon = WinBoxShown(probed);
    std::vector<std::pair<int, int>> mines, coveredSafe;
    everyCell([&](int c, int r) {
        bool mine = probed.ColourAt(20 * c + 10, 20 * r + 11) == Black ||
                    (probeWon && CellLooksCovered(probed, c, r));
        if (mine) mines.push_back({c, r});
        else if (CellLooksCovered(first, c, r)) coveredSafe.push_back({c, r});
    });
    ASSERT_EQ(mines.size(), 8u);
    ASSERT_FALSE(CellLooksCovered(first, 1, 1));

    const std::string dir = FreshGameDir("dinamitorio_loss");
    WriteBytes(dir + "/Config.dat", Record(W, H, 8));
    auto [flagC, flagR] = mines[0];
    auto [hitC, hitR] = mines[1];
    std::string script = EnterGame + Click(CellX(1), CellY(1)) + Click(CellX(flagC), CellY(flagR), 2);
    if (!coveredSafe.empty()) script += Click(CellX(coveredSafe[0].first), CellY(coveredSafe[0].second), 2);
    script += Click(CellX(hitC), CellY(hitR)) + "wait 200\n" + Shot("loss.png") +
              Click(CellX(flagC), CellY(flagR), 2) + "wait 2500\n" + Shot("after.png");
    ASSERT_EQ(RunScript(dir, script).exitCode, 124);
    Png loss = ReadPng(dir + "/loss.png");
    EXPECT_FALSE(WinBoxShown(loss));
    EXPECT_EQ(loss.ColourAt(20 * hitC + 2, 20 * hitR + 2), Red);     // the exploded cell
    EXPECT_EQ(loss.ColourAt(20 * hitC + 10, 20 * hitR + 11), Black); // with its mine
    EXPECT_TRUE(CellLooksCovered(loss, flagC, flagR));                // a right flag stays
    EXPECT_EQ(loss.ColourAt(20 * flagC + 10, 20 * flagR + 7), Red);
    for (size_t i = 2; i < mines.size(); ++i) {
        auto [c, r] = mines[i];
        EXPECT_TRUE(CellLooksOpen(loss, c, r)) << c << "," << r;      // other mines shown open
        EXPECT_EQ(loss.ColourAt(20 * c + 10, 20 * r + 11), Black) << c << "," << r;
    }
    for (size_t i = 0; i < coveredSafe.size(); ++i) {
        auto [c, r] = coveredSafe[i];
        if (i == 0) {
            EXPECT_EQ(loss.ColourAt(20 * c + 3, 20 * r + 3), Red);    // the wrong flag's cross
            EXPECT_EQ(loss.ColourAt(20 * c + 10, 20 * r + 13), Black);
        } else {
            EXPECT_TRUE(CellLooksCovered(loss, c, r)) << c << "," << r;  // safe cells stay covered
        }
    }
    everyCell([&](int c, int r) {
        if (!CellLooksCovered(first, c, r)) {
            EXPECT_TRUE(CellLooksOpen(loss, c, r)) << c << "," << r;  // opened cells stay open
        }
    });

    // Over: a right click no longer takes the flag away, the clock stands still.
    Png after = ReadPng(dir + "/after.png");
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 460; ++y) ASSERT_EQ(after.ColourAt(x, y), loss.ColourAt(x, y)) << x << "," << y;
}

TEST(DinamitorioScript, ClickActsWhereTheButtonIsLetGo)
{
    const std::string dir = FreshGameDir("dinamitorio_release");
    WriteBytes(dir + "/Config.dat", Record(3, 1, 2));
    std::string script = EnterGame;
    // Pressed on the board, let go beside it: nothing.
    script += "mouse " + std::to_string(CellX(1)) + " 30 1\nwait 60\nmouse 300 300 1\nwait 60\nmouse 300 300 0\nwait 60\n";
    script += Shot("outside.png");
    // Pressed on (3, 1), let go on (1, 1): (1, 1) opens.
    script += "mouse 70 30 1\nwait 60\nmouse 30 30 1\nwait 60\nmouse 30 30 0\nwait 60\n";
    script += Shot("moved.png");
    auto run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    Png outside = ReadPng(dir + "/outside.png");
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(CellLooksCovered(outside, c, 1)) << c;
    Png moved = ReadPng(dir + "/moved.png");
    EXPECT_TRUE(CellLooksOpen(moved, 1, 1));
    EXPECT_TRUE(CellLooksCovered(moved, 2, 1));
    EXPECT_TRUE(CellLooksCovered(moved, 3, 1));
}

TEST(DinamitorioScript, DialogOkSavesTheTypedCountAndDealsANewBoard)
{
    const std::string dir = FreshGameDir("dinamitorio_dialog_ok");
    std::string script = EnterGame + Click(CellX(1), CellY(1)) + Click(560, 392) + "wait 200\n" + Shot("dialog.png") +
                         ClickIntoField(540, 332) + "type 42\nkey Enter\nwait 200\n" + Shot("typed.png") + Click(560, 387) +
                         "wait 300\n" + Shot("closed.png");
    auto run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    EXPECT_EQ(ReadBytes(dir + "/Config.dat"), Record(23, 22, 42));
    EXPECT_FALSE(std::filesystem::exists(dir + "/Config.tmp"));

    Png dialog = ReadPng(dir + "/dialog.png");
    EXPECT_GT(CountInShot(dialog, 510, 290, 600, 297, Black), 0);  // "Ancho = 23"
    EXPECT_GT(CountInShot(dialog, 555, 384, 570, 391, Black), 0);  // "Ok"
    EXPECT_GT(CountInShot(dialog, 530, 359, 593, 366, Black), 0);  // "Cancelar"
    Png typed = ReadPng(dir + "/typed.png");
    EXPECT_GT(CountInShot(typed, 572, 330, 587, 337, Black), 0);
    EXPECT_EQ(CountInShot(typed, 588, 330, 610, 337, Black), 0);

    Png closed = ReadPng(dir + "/closed.png");
    EXPECT_EQ(closed.ColourAt(560, 300), LightGray);             // the dialog is gone
    EXPECT_GT(CountInShot(closed, 510, 390, 613, 397, Red), 0);    // "Configuración" again
    EXPECT_TRUE(CellLooksCovered(closed, 1, 1));                  // a new board
    EXPECT_GT(CountInShot(closed, 568, 160, 584, 167, Red), 0);    // "42"
}

TEST(DinamitorioScript, DialogCancelWritesNothingAndKeepsTheBoardInPlay)
{
    const std::string dir = FreshGameDir("dinamitorio_dialog_cancel");
    WriteBytes(dir + "/Config.dat", Record(2, 1, 1));
    // 0 is accepted in the field, then cancelled: the board in play still has
    // its one mine, so opening the one safe cell wins it.
    std::string script = EnterGame + Click(560, 392) + "wait 200\n" + ClickIntoField(540, 332) + "key 0\nkey Enter\nwait 100\n" +
                         Click(560, 362) + "wait 300\n" + Shot("cancelled.png") + Click(CellX(1), CellY(1)) +
                         "wait 300\n" + Shot("won.png");
    auto run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    EXPECT_EQ(ReadBytes(dir + "/Config.dat"), Record(2, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(dir + "/Config.tmp"));
    Png cancelled = ReadPng(dir + "/cancelled.png");
    EXPECT_EQ(cancelled.ColourAt(560, 300), LightGray);
    EXPECT_TRUE(CellLooksCovered(cancelled, 1, 1));
    Png won = ReadPng(dir + "/won.png");
    EXPECT_TRUE(CellLooksOpen(won, 1, 1));
    EXPECT_TRUE(CellLooksCovered(won, 2, 1));
    EXPECT_TRUE(WinBoxShown(won));
}

TEST(DinamitorioScript, CommandPromptAndBackRestoresTheBoard)
{
    const std::string dir = FreshGameDir("dinamitorio_shell");
    std::string script = EnterGame + Click(CellX(22), CellY(21), 2) + Click(CellX(2), CellY(2)) +
                         "key PgDn\nkey x\nwait 300\n" + Shot("before.png") +
                         "key Q\nuntil text \"Escribe EXIT\"\ntext prompt.txt\ntype EXIT\nkey Enter\nwait 60\nuntil pointer\n" +
                         Shot("back.png") + "key q\nuntil text \"Escribe EXIT\"\ntype exit\nkey Enter\nwait 60\nuntil pointer\n" +
                         Shot("again.png");
    auto run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    EXPECT_NE(ReadText(dir + "/prompt.txt").find("Escribe EXIT para volver a DINAMITORIO"), std::string::npos);
    Png before = ReadPng(dir + "/before.png");
    ASSERT_EQ(before.height, 480);  // PgDn and other keys leave the game screen alone
    EXPECT_TRUE(CellLooksOpen(before, 2, 2));
    EXPECT_EQ(before.ColourAt(20 * 22 + 10, 20 * 21 + 7), Red);
    for (const char* name : {"back.png", "again.png"}) {
        Png back = ReadPng(dir + "/" + name);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                bool inClockBox = x >= 507 && x <= 613 && y >= 197 && y <= 228;
                if (!inClockBox) {
                    ASSERT_EQ(back.ColourAt(x, y), before.ColourAt(x, y)) << name << " " << x << "," << y;
                }
            }
    }
}

TEST(DinamitorioScript, SalidaReturnsToTheMenu)
{
    const std::string dir = FreshGameDir("dinamitorio_salida");
    std::string script = EnterGame + Click(560, 440) + Shot("menu.png") +
                         "key E\nwait 22000\nkey S\nwait 1000\n";
    auto run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 1) << run.output;  // the menu took E: the program's normal end
    Png menu = ReadPng(dir + "/menu.png");
    EXPECT_NE(menu.ColourAt(1, 1), LightGray);
    EXPECT_FALSE(std::filesystem::exists(dir + "/Config.dat"));
}
