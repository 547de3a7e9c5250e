// The save of a whole file, killed at random moments: a process saving two
// tables in turn over one file, killed again and again; after every kill the
// file is whole, one table or the other. The three games save through it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "console.h"
#include "script_run.h"

namespace fs = std::filesystem;

namespace {

// A process in dir saving a, b, a, b … over name until it is killed.
pid_t StartSaving(const std::string& dir, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        for (unsigned i = 0;; ++i) {
            const std::vector<uint8_t>& table = i % 2 ? b : a;
            SaveWholeFile("scores.dat", "scores.new", table.data(), uint32_t(table.size()));
            if (i == 0 && write(ready[1], "s", 1) != 1) _exit(125);
        }
    }
    close(ready[1]);
    char c;
    const bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return started ? pid : -1;
}

}  // namespace

TEST(CrashSafety, AWholeFileSaveKilledAnywhereLeavesTheOldFileOrTheNew)
{
    const std::string dir = ScratchDir("crash-safety");
    const std::vector<uint8_t> a(480, 0x11), b(480, 0x22);
    std::mt19937 random(1);
    int killedMidSave = 0;
    constexpr int Kills = 200;
    for (int i = 0; i < Kills; ++i) {
        const pid_t saver = StartSaving(dir, a, b);
        ASSERT_GT(saver, 0) << "the saving process did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself, status " << status;
        const std::vector<uint8_t> found = ReadBytes(dir + "/scores.dat");
        ASSERT_TRUE(found == a || found == b) << "kill " << i << ": the file is neither table, " << found.size()
                                              << " bytes";
        for (const auto& entry : fs::directory_iterator(dir))
            killedMidSave += entry.path().filename().string().rfind("scores.new.", 0) == 0;
    }
    std::printf("%d kills, %d with the new file beside the old\n", Kills, killedMidSave);
}
