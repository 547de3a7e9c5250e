// The command prompt of the shell-outs, through the script driver: commands run
// while emulated time goes on, Ctrl-Break ends them, and EXIT finds the game as it was.
#include <gtest/gtest.h>

#include <string>

#include "script_run.h"

namespace {

// Dinamitorio's untouched board, then its shell-out.
const std::string ToThePrompt =
    "wait 300\nkey D\nwait 60\nuntil pointer\nshot before.png\nkey Q\nuntil text \"Escribe EXIT\"\n";

// A line typed in pieces the 15-key buffer holds, then Enter.
std::string Command(const std::string& line)
{
    std::string keys;
    for (std::size_t i = 0; i < line.size(); i += 10) keys += "type " + line.substr(i, 10) + "\nwait 20\n";
    return keys + "key Enter\n";
}

// The text screen as one string, its rows (long prompts wrap) run together.
std::string Screen(const std::string& path)
{
    std::string flat;
    for (char c : ReadText(path))
        if (c != '\n') flat += c;
    return flat;
}

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(CommandPrompt, CtrlBreakEndsCommandsThatNeverEndOrIgnoreNothing)
{
    const std::string dir = FreshGameDir("prompt_break");
    // yes floods the screen; sleep is silent and would go on for minutes.
    std::string script = ToThePrompt + Command("yes") + "wait 300\nkey CtrlBreak\nwait 1000\ntext yes.txt\n" +
                         Command("sleep 100") + "wait 50\nkey CtrlBreak\nwait 1000\ntext sleep.txt\n";
    ScriptResult run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 124) << run.output.substr(0, 2000);
    std::string yes = Screen(dir + "/yes.txt");
    EXPECT_TRUE(EndsWith(yes, "yyy^C" + dir + ">")) << yes;
    std::string sleep = Screen(dir + "/sleep.txt");
    EXPECT_TRUE(EndsWith(sleep, ">sleep 100^C" + dir + ">")) << sleep;
}

TEST(CommandPrompt, TimeGoesOnWhileACommandRunsAndExitFindsTheGameAsItWas)
{
    const std::string dir = FreshGameDir("prompt_sleep");
    // cat reads nothing and ends at once; the output of a command shows as it comes.
    std::string script = ToThePrompt + Command("cat") + "wait 300\n" + Command("echo uno; sleep 3") +
                         "wait 50\ntext during.txt\nwait 5000\ntext after.txt\n" + Command("exit") +
                         "wait 60\nuntil pointer\nshot back.png\n";
    ScriptResult run = RunScript(dir, script);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    std::string during = Screen(dir + "/during.txt");
    EXPECT_TRUE(EndsWith(during, ">echo uno; sleep 3uno")) << during;
    std::string after = Screen(dir + "/after.txt");
    EXPECT_TRUE(EndsWith(after, ">echo uno; sleep 3uno" + dir + ">")) << after;
    EXPECT_NE(after.find(">cat" + dir + ">"), std::string::npos) << after;

    Png before = ReadPng(dir + "/before.png"), back = ReadPng(dir + "/back.png");
    ASSERT_EQ(back.height, 480);
    int differing = 0;  // outside the game clock, which went on
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 507 && x <= 613 && y >= 197 && y <= 228)) differing += before.At(x, y) != back.At(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
