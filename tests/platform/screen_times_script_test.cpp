// How long screens take in emulated time now that drawing costs what it cost,
// and the waits paced by the clock or by Delay, which drawing leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "script_run.h"

namespace {

// The emulated microseconds the script's "now LABEL" lines printed for label.
long long NowPrinted(const std::string& output, const std::string& label)
{
    std::istringstream in(output);
    std::string word;
    long long micros = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (fields >> word && word == label) fields >> micros;
    }
    return micros;
}

const std::string IntoMaboAt486 = "wait 300\nkey M\nwait 100\nkey 4\nwait 300\nkey Space\nwait 300\n";

}  // namespace

TEST(ScreenTimes, EachScreenTakesItsTimeAndTheClockAndDelaysKeepTheirs)
{
    struct Row {
        const char* what;
        std::string script;  // prints "from" and "to"
        double minMs, maxMs;
    };
    const Row rows[] = {
        {"the menu, from the start", "now from\nuntil pointer\nnow to\n", 0, 100},
        {"Dinamitorio's whole screen, from D", "wait 300\nkey D\nnow from\nuntil pointer\nnow to\n", 300, 1200},
        {"a new board, from NUEVO pressed",
         "wait 300\nkey D\nuntil pointer\nmouse 560 115 1\nnow from\nwait 30\nmouse 560 115 0\n"
         "until pointer\nnow to\n",
         150, 700},
        // "Dime Tu Nombre", the last of it drawn.
        {"Bloquerama's screen, from B", "wait 200\nkey B\nnow from\nuntil 300 168 14\nnow to\n", 0, 100},
        // The gain read-out, the last of it drawn.
        {"Mabo's game screen, from J", IntoMaboAt486 + "key J\nnow from\nuntil 140 150 10\nnow to\n", 0, 100},
        // E half a second into the clock's second: 21 changes of the second, the last 20.5 s later.
        {"the farewell's count down to its question", "wait 1500\nkey E\nnow from\nuntil 182 436 15 30000\nnow to\n",
         20500 * 0.95, 20500 * 1.05},
        // 32 steps of 400 ms, then the title screen's frame.
        {"Mabo's intro, from the answer to the title screen",
         "wait 300\nkey M\nwait 100\nkey 3\nnow from\nuntil 320 135 !0 20000\nnow to\n", 12800 * 0.95, 12800 * 1.05},
    };
    const std::string dir = FreshGameDir("screen_times");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ScriptResult run = RunScript(dir, row.script, "--clock \"1994-06-11 12:00:00\"");
        ASSERT_EQ(run.exitCode, 124) << run.output;
        const long long from = NowPrinted(run.output, "from"), to = NowPrinted(run.output, "to");
        ASSERT_TRUE(from >= 0 && to >= from) << run.output;
        const double ms = double(to - from) / 1000;
        EXPECT_GE(ms, row.minMs);
        EXPECT_LE(ms, row.maxMs);
        std::printf("%-52s %8.1f ms\n", row.what, ms);
    }
}

TEST(ScreenTimes, TheInformationBoxBeepsItsTenMilliseconds)
{
    const std::string dir = FreshGameDir("screen_times_beep");
    const ScriptResult run = RunScript(dir, "wait 1000\nkey s\nwait 300\n", "--sound-log sound.txt");
    ASSERT_EQ(run.exitCode, 124) << run.output;
    std::istringstream sound(ReadText(dir + "/sound.txt"));
    long long ms, on = -1, off = -1;
    int hz;
    while (sound >> ms >> hz) {
        if (hz == 1000 && on < 0) on = ms;
        else if (hz == 0 && on >= 0 && off < 0) off = ms;
    }
    ASSERT_GE(on, 1000);
    EXPECT_EQ(off - on, 10);
}
