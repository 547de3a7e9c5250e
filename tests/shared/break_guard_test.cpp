/*
 * Checks that the break guard makes SIGINT and SIGQUIT ignored, and that a running program
 * outlives both. The first test calls the guard in its own process and reads the signal's
 * disposition back. The second starts the script driver in a forked child, sends it signals while
 * its script plays, and judges by the exit status and a shot taken on the way.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "script_run.h"
#include "start_graphics.h"

namespace {

// With a null new action sigaction only reports the current one, so asking changes nothing.
bool Ignored(int signal)
{
    struct sigaction current{};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

TEST(BreakGuard, InstallsAndRemovesOnce)
{
    ASSERT_FALSE(BreakGuardInstalled());
    RemoveBreakGuard();  // nothing in place: nothing changes
    EXPECT_FALSE(Ignored(SIGINT));
    InstallBreakGuard();
    // Installing does not count up: after two installs, the single removal below must already
    // bring SIGINT back.
    InstallBreakGuard();
    EXPECT_TRUE(BreakGuardInstalled());
    EXPECT_TRUE(Ignored(SIGINT));
    EXPECT_TRUE(Ignored(SIGQUIT));
    RemoveBreakGuard();
    EXPECT_FALSE(Ignored(SIGINT));
    RemoveBreakGuard();
    EXPECT_FALSE(BreakGuardInstalled());
}

// Ctrl-Break in the window and Ctrl-C from the terminal leave the program running.
TEST(BreakGuard, NeitherCtrlBreakNorInterruptsEndTheProgram)
{
    std::string dir = FreshGameDir("break-guard");
    std::string script = "wait 100\nshot started.png\nwait 400\nkey CtrlBreak\nwait 500\nkey S\nwait 300\nshot box.png\nkey x\n";
    for (int i = 0; i < 200; ++i) script += "wait 10000\n";
    std::string path = dir + "/s.script";
    WriteBytes(path, std::vector<uint8_t>(script.begin(), script.end()));
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        freopen("/dev/null", "w", stdout);
        execl(TRIQUEL_SCRIPT_DRIVER, TRIQUEL_SCRIPT_DRIVER, path.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit keeps the child from running the test process's
        // exit handlers or flushing its copied buffers.
        _exit(127);
    }
    // Once the program is past its start-up, where the guard goes in.
    for (int i = 0; i < 12000 && access((dir + "/started.png").c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Pending signals of one kind merge into one, so the pauses give each pair the chance to
    // arrive separately.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        kill(child, SIGINT);
        kill(child, SIGQUIT);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 124);
    Png box = ReadPng(dir + "/box.png");
    EXPECT_EQ(box.ColourAt(180, 315), 7);  // the information box is up
}

}  // namespace
