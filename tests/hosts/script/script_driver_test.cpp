#include <gtest/gtest.h>

#include "script_run.h"

namespace {

TEST(ScriptDriver, RunsOutWith124AndTakesShotsInGraphicsMode)
{
    std::string dir = FreshGameDir("script-driver");
    ScriptResult r = RunScript(dir, "# a comment\n\nwait 50\nshot s.png\n");
    EXPECT_EQ(r.exitCode, 124) << r.output;
    Png png = ReadPng(dir + "/s.png");
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
}

// In an empty directory the program stops in text mode: the shot is the text
// screen and the text dump and standard output carry the message.
TEST(ScriptDriver, TextModeShotsAndDumps)
{
    std::string dir = ScratchDir("script-driver-text");
    ScriptResult r = RunScript(dir, "wait 500\nshot s.png\ntext t.txt\nwait 10000\n");
    EXPECT_EQ(r.exitCode, 4) << r.output;
    Png png = ReadPng(dir + "/s.png");
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 400);
    std::string text = ReadText(dir + "/t.txt");
    EXPECT_NE(text.find("ATENCION: Te han pasado una versión incompleta"), std::string::npos) << text;
    EXPECT_NE(r.output.find("¡¡Lo sentimos!!"), std::string::npos) << r.output;
}

TEST(ScriptDriver, RejectsUnknownCommands)
{
    std::string dir = ScratchDir("script-driver-bad");
    ScriptResult r = RunScript(dir, "wait 10\njump 3\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("unknown command"), std::string::npos);
}

TEST(ScriptDriver, UntilWaitsForWhatItNamesAndGivesUpNamingItsLine)
{
    struct Case {
        bool installed;  // in the installed set (the menu) or an empty directory (the missing-file message)
        const char* script;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {true, "until pointer\nnow menu\n", 124, "menu "},
        {true, "until 120 20 15 2000\nnow button\n", 124, "button "},  // the Mabo button's light edge
        {false, "until text \"Lo sentimos\" 3000\nnow message\nwait 100000\n", 4, "message "},
        {true, "wait 10\nuntil 1 1 4 100\n", 2, "script line 2: until 1 1 4 100: not seen within 100 ms"},
        {true, "until 1 1 !0 50\n", 2, "not seen within 50 ms"},
        {true, "until 1 1 16\n", 2, "until needs"},
        {true, "until text Lo sentimos\n", 2, "until needs"},
    };
    for (const Case& c : cases) {
        const std::string dir = c.installed ? FreshGameDir("script-driver-until") : ScratchDir("script-driver-until-empty");
        const ScriptResult r = RunScript(dir, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.script << r.output;
    }
}

}  // namespace
