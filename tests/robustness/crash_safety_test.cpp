// The save of a whole file, killed at random moments: a process saving two
// tables in turn over one file, killed again and again; after every kill the
// file is whole, one table or the other, and the next save removes the new file
// a killed one left. The three games save through it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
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

// The new files of saves of scores.dat in dir.
int Leftovers(const std::string& dir)
{
    int found = 0;
    for (const auto& entry : fs::directory_iterator(dir)) found += entry.path().filename().string().rfind("scores.new.", 0) == 0;
    return found;
}

}  // namespace

TEST(CrashSafety, AWholeFileSaveKilledAnywhereLeavesTheOldFileOrTheNew)
{
    const std::string dir = ScratchDir("crash-safety");
    const std::vector<uint8_t> a(480, 0x11), b(480, 0x22);
    std::mt19937 random(1);
    int killedMidSave = 0;
    int mostLeft = 0;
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
        // Each process's first save removes what the one before it left.
        const int left = Leftovers(dir);
        killedMidSave += left > 0;
        mostLeft = std::max(mostLeft, left);
    }
    EXPECT_LE(mostLeft, 1) << "new files of earlier kills were still there";
    std::printf("%d kills, %d with the new file beside the old, at most %d at once\n", Kills, killedMidSave, mostLeft);
    SaveWholeFile(dir + "/scores.dat", "scores.new", a.data(), uint32_t(a.size()));
    EXPECT_EQ(Leftovers(dir), 0);
}

// What the removal of a killed save's new file leaves alone: a file of a live save
// (held locked), names the save never gives, a link, a directory, a file with a second
// link, another file's new files; the leftover beside them goes.
TEST(CrashSafety, OnlyAKilledSavesOwnNewFileIsRemoved)
{
    const std::string dir = ScratchDir("crash-safety-leftovers");
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    const char* kept[] = {"scores.new.live01", "scores.new.abc", "scores.new.abcdefg", "scores.new.ab-def",
                          "xscores.new.abcdef", "other.new.abcdef", "scores.new", "scores.new.linked", "hard-link"};
    for (const char* name : kept) WriteBytes(dir + "/" + name, mine);
    fs::remove(dir + "/hard-link");
    fs::create_hard_link(dir + "/scores.new.linked", dir + "/hard-link");
    fs::create_symlink("scores.new", dir + "/scores.new.symlnk");
    fs::create_directory(dir + "/scores.new.folder");
    WriteBytes(dir + "/scores.new.killed", mine);
    const int live = open((dir + "/scores.new.live01").c_str(), O_RDONLY);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    const std::vector<uint8_t> table(480, 0x33);
    SaveWholeFile(dir + "/scores.dat", "scores.new", table.data(), uint32_t(table.size()));
    close(live);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({"scores.new.symlnk", "scores.new.folder", "scores.dat"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadBytes(dir + "/scores.new.live01"), mine);
}
