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
    // The last wait gives the program time to end by itself, so the code is its own 4; a script
    // that ran out first would give 124.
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

}  // namespace
