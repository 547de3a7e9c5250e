#include <gtest/gtest.h>

#include <string>

#include "script_run.h"

// A controller through the script driver's pad lines, against the same moments
// played with the keyboard and the mouse: the pictures must be the same.
namespace {

const std::string fixedClock = "--clock \"2024-05-06 10:00:00\"";

std::string Press(const std::string& button) { return "pad " + button + " down\nwait 50\npad " + button + " up\n"; }

Png Played(const std::string& name, const std::string& script, int exitCode = 124)
{
    std::string dir = FreshGameDir(name);
    ScriptResult r = RunScript(dir, script + "shot end.png\n", fixedClock);
    EXPECT_EQ(r.exitCode, exitCode) << name << "\n" << r.output;
    return ReadPng(dir + "/end.png");
}

void ExpectSame(const Png& a, const Png& b, const char* what)
{
    ASSERT_EQ(a.width, b.width) << what;
    EXPECT_TRUE(a.rgb == b.rgb) << what;
}

TEST(PadScript, ABloqueramaPieceMovedAndTurned)
{
    const std::string start = "wait 1000\nkey B\nwait 1500\ntype Ana\nkey Enter\nwait 500\n";
    Png still = Played("pad_bloquerama_still", start + "wait 100\nwait 100\n");
    Png keys = Played("pad_bloquerama_keys", start + "key j\nwait 50\nwait 50\nkey k\nwait 50\nwait 50\n");
    Png pad = Played("pad_bloquerama_pad", start + Press("dpleft") + "wait 50\n" + Press("a") + "wait 50\n");
    ExpectSame(keys, pad, "J and K against the D-pad's left and A");
    EXPECT_FALSE(still.rgb == pad.rgb) << "the piece did not move";
}

TEST(PadScript, AMaboTrioCycled)
{
    // The processor's 3 is the D-pad's up, any button ends the intro, A plays at the title.
    const std::string keysIn = "wait 1000\nkey M\nwait 500\nkey 3\nwait 1000\nkey Enter\nwait 1000\nkey j\nwait 1500\n";
    const std::string padIn = "wait 1000\nkey M\nwait 500\npad dpup down\nwait 50\npad dpup up\nwait 950\n" +
                              Press("y") + "wait 950\n" + Press("a") + "wait 1450\n";
    Png still = Played("pad_mabo_still", keysIn + "wait 100\n");
    Png keys = Played("pad_mabo_keys", keysIn + "key k\nwait 50\nwait 50\n");
    Png pad = Played("pad_mabo_pad", padIn + Press("a") + "wait 50\n");
    ExpectSame(keys, pad, "K against A");
    EXPECT_FALSE(still.rgb == pad.rgb) << "the trio did not cycle";
}

TEST(PadScript, ADinamitorioFlagSetWithTheStickAndB)
{
    const std::string start = "wait 1000\nkey D\nwait 3000\nmouse 110 110 0\nwait 100\n";
    // A light push for half a second carries the pointer about a cell to the right, into cell (6, 5).
    const std::string stick = "pad leftx 12000\nwait 500\npad leftx 0\nwait 100\n";
    const std::string away = "mouse 600 20 0\nwait 300\n";
    Png still = Played("pad_dinamitorio_still", start + away);
    Png mouse = Played("pad_dinamitorio_mouse", start + "mouse 132 110 0\nwait 100\nmouse 132 110 2\nwait 100\nmouse 132 110 0\nwait 100\n" + away);
    Png pad = Played("pad_dinamitorio_pad", start + stick + "pad b down\nwait 100\npad b up\nwait 100\n" + away);
    bool flagged = false;
    for (int y = 100; y < 120; ++y)
        for (int x = 120; x < 140; ++x) {
            EXPECT_EQ(pad.At(x, y), mouse.At(x, y)) << x << "," << y;
            flagged = flagged || pad.At(x, y) != still.At(x, y);
        }
    EXPECT_TRUE(flagged) << "no flag in cell (6, 5)";
}

TEST(PadScript, StartIsTheMenusExitAndAAnswersTheFarewell)
{
    Png keys = Played("pad_exit_keys", "wait 1000\nkey Esc\nwait 2000\n");
    Png pad = Played("pad_exit_pad", "wait 1000\n" + Press("start") + "wait 1950\n");
    ExpectSame(keys, pad, "Esc against Start: the farewell's count");
    // B is no answer there; A is its S.
    std::string dir = FreshGameDir("pad_exit_answer");
    ScriptResult r = RunScript(dir, "wait 1000\n" + Press("start") + "wait 23000\n" + Press("b") + "wait 500\n" + Press("a") + "wait 1000\n");
    EXPECT_EQ(r.exitCode, 1) << r.output;
}

TEST(PadScript, BadPadLinesAreRefused)
{
    for (const char* line : {"pad z down", "pad a sideways", "pad leftx", "pad"}) {
        ScriptResult r = RunScript(ScratchDir("pad_bad"), std::string("wait 10\n") + line + "\n");
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_NE(r.output.find("pad needs"), std::string::npos) << line << ": " << r.output;
    }
}

}  // namespace
