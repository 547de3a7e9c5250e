// triquel-script's command line: --help and --version answered on standard
// output (an answer that cannot be written is a failure), anything else it does
// not know refused on standard error with exit code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "script_run.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// The driver with arguments (shell words), its standard output and error apart.
Outcome Driver(const std::string& arguments, const std::string& outTo = "")
{
    // A directory of each run's own: the tests may run side by side.
    static int runs = 0;
    const std::string dir = ScratchDir(std::string("script-options-") +
                                       testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                       std::to_string(++runs));
    const std::string command = "cd '" + dir + "' && " + TRIQUEL_SCRIPT_DRIVER + " " + arguments + " </dev/null >" +
                                (outTo.empty() ? "out.txt" : outTo) + " 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outTo.empty()) run.out = ReadText(dir + "/out.txt");
    run.err = ReadText(dir + "/err.txt");
    return run;
}

TEST(ScriptOptions, HelpAndVersionAnswerOnStandardOutput)
{
    const Outcome help = Driver("--help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: triquel-script", 0), 0u) << help.out;
    for (const char* option : {"--clock", "--sound-log", "--sound-wav", "--sound-rate", "--speaker", "--record",
                               "--replays", "--verify", "--replay-shot", "--version"})
        EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option << " is not explained";
    EXPECT_EQ(help.err, "");

    const Outcome version = Driver("--version");
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out.rfind("triquel-script ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;

    // On a full disk the answer is lost, and the exit code says so.
    for (const char* option : {"--help", "--version"}) {
        const Outcome lost = Driver(option, "/dev/full");
        EXPECT_EQ(lost.exitCode, 1) << option;
        EXPECT_NE(lost.err.find("cannot write to standard output"), std::string::npos) << lost.err;
    }
}

TEST(ScriptOptions, WhatItDoesNotKnowIsRefusedWithExitCode2)
{
    struct Case {
        const char* arguments;
        const char* said;
    };
    for (const Case& c : {Case{"--bogus", "unknown option --bogus"}, Case{"--speaker", "wrong use of option --speaker"},
                          Case{"--speaker flute x", "--speaker wants cone, raw or piezo"},
                          Case{"--sound-rate 100 x", "--sound-rate wants 8000 to 192000"},
                          Case{"--clock 1994 x", "--clock wants"}, Case{"one two", "usage: triquel-script"},
                          Case{"", "usage: triquel-script"}}) {
        const Outcome run = Driver(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

}  // namespace
