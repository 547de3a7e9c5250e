#include <gtest/gtest.h>

#include "script_run.h"

namespace {

TEST(ScriptDriver, RunsOutWith124AndTakesShots)
{
    std::string dir = ScratchDir("script-driver");
    ScriptResult r = RunScript(dir, "# a comment\n\nwait 50\nshot s.png\ntext t.txt\n");
    EXPECT_EQ(r.exitCode, 124) << r.output;
    Png png = ReadPng(dir + "/s.png");
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
}

TEST(ScriptDriver, RejectsUnknownCommands)
{
    std::string dir = ScratchDir("script-driver-bad");
    ScriptResult r = RunScript(dir, "wait 10\njump 3\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("unknown command"), std::string::npos);
}

}  // namespace
