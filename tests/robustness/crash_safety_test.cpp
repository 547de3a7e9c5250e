// The program killed at random moments around the save of each score and
// settings file: afterwards the file is whole, either the old one or the new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "game_files.h"
#include "score_files.h"

namespace fs = std::filesystem;
using namespace robust;
using Clock = std::chrono::steady_clock;

namespace {

const char* const FixedClock = "1994-06-11 10:00:00";

struct SaveCase {
    std::string file;
    std::vector<uint8_t> old;  // the file as the program finds it
    std::string script;        // ends right after the save
};

std::string Click(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "mouse " + at + " 1\nwait 60\nmouse " + at + " 0\nwait 60\n";
}

// A run of the script driver in dir, watched for files made or changed there.
class WatchedRun {
public:
    WatchedRun(const std::string& dir, const std::string& scriptPath)
    {
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ < 0 || inotify_add_watch(watch_, dir.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO) < 0)
            throw std::runtime_error("inotify");
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execl(TRIQUEL_SCRIPT_DRIVER, TRIQUEL_SCRIPT_DRIVER, "--clock", FixedClock, scriptPath.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WatchedRun()
    {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(watch_);
    }

    // Waits for the first file made or written in the directory; false if the program ends first.
    bool WaitForWrite()
    {
        for (;;) {
            pollfd p{watch_, POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                alignas(inotify_event) char buffer[4096];
                if (read(watch_, buffer, sizeof buffer) > 0) return true;
            }
            if (Ended()) return false;
        }
    }

    void KillAt(Clock::time_point when)
    {
        std::this_thread::sleep_until(when);
        kill(pid_, SIGKILL);
    }

    // The exit status, or 128 + the signal.
    int Wait()
    {
        if (!reaped_) {
            waitpid(pid_, &status_, 0);
            reaped_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

    Clock::time_point Start() const { return start_; }

private:
    bool Ended()
    {
        if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        return reaped_;
    }

    int watch_ = -1;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    Clock::time_point start_;
};

std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

void KillDuringSaves(const SaveCase& c, const std::string& testName, uint32_t seed)
{
    const std::string dir = FreshGameDir(testName);
    const std::string scriptPath = ScratchDir(testName + "_script") + "/save.script";
    WriteBytes(scriptPath, std::vector<uint8_t>(c.script.begin(), c.script.end()));
    const std::string path = dir + "/" + c.file;
    WriteBytes(path, c.old);
    const std::set<std::string> installedNames = Names(dir);
    auto resetDir = [&] {
        for (const std::string& name : Names(dir))
            if (!installedNames.count(name)) fs::remove(dir + "/" + name);
        WriteBytes(path, c.old);
    };

    // A run to the end gives the new file and when, in real time, the save begins and the run ends.
    std::vector<uint8_t> saved;
    std::chrono::microseconds saveBegins{}, runEnds{};
    {
        WatchedRun run(dir, scriptPath);
        ASSERT_TRUE(run.WaitForWrite()) << "the script never saved";
        saveBegins = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - run.Start());
        ASSERT_EQ(run.Wait(), 124);
        runEnds = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - run.Start());
        saved = ReadBytes(path);
        ASSERT_NE(saved, c.old) << "the save must change the file for the test to tell them apart";
    }
    const auto saveLasts = std::max<long>(runEnds.count() - saveBegins.count(), 200);

    std::mt19937 random(seed);
    int foundOld = 0, foundNew = 0, killedMidSave = 0;
    constexpr int Runs = 30;
    for (int i = 0; i < Runs; ++i) {
        resetDir();
        WatchedRun run(dir, scriptPath);
        if (i % 2 == 0) {
            // From the moment the new file appears, anywhere up to the end of the run.
            if (run.WaitForWrite())
                run.KillAt(Clock::now() + std::chrono::microseconds(random() % uint32_t(saveLasts)));
        } else {
            // Anywhere around the save, measured from the start.
            const long from = saveBegins.count() * 9 / 10, to = runEnds.count() + saveLasts;
            run.KillAt(run.Start() + std::chrono::microseconds(from + long(random() % uint32_t(to - from))));
        }
        const int status = run.Wait();
        EXPECT_TRUE(status == 128 + SIGKILL || status == 124) << "status " << status;
        const std::vector<uint8_t> found = ReadBytes(path);
        if (found == c.old) {
            ++foundOld;
        } else {
            ++foundNew;
            ASSERT_EQ(found, saved) << "run " << i << ": the file is neither the old one nor the new one";
        }
        killedMidSave += Names(dir).size() > installedNames.size();
    }
    std::printf("%s: %d old, %d new, %d killed with the new file beside the old\n", c.file.c_str(), foundOld,
                foundNew, killedMidSave);
    resetDir();
}

}  // namespace

TEST(CrashSafety, RecordTableSavedOnAConfirmedEsc)
{
    const std::string dir = FreshGameDir("crash_records_source");
    KillDuringSaves({RecordsBlq, ReadBytes(dir + "/" + RecordsBlq),
                     "wait 300\nkey B\nwait 300\nkey Esc\nwait 50\nkey s\nwait 50\n"},
                    "crash_records", 1);
}

TEST(CrashSafety, HighScoresSavedOnEscAfterANameWasEntered)
{
    // Any score beats a table of zeros: the game ends by itself and asks for a name.
    KillDuringSaves({RecordMab, HighScoreFile("Nadie", 0),
                     "wait 300\nkey M\nwait 100\nkey 2\nwait 300\nkey Space\nwait 300\nkey J\n"
                     "until text \"Introduce tu nombre\" 200000\ntype Ana\nkey Enter\nwait 500\nkey Esc\nwait 60\nuntil pointer\n"},
                    "crash_high_scores", 2);
}

TEST(CrashSafety, SettingsSavedOnOk)
{
    KillDuringSaves({ConfigDat, SettingsRecord(23, 22, 100),
                     "wait 300\nkey D\nwait 60\nuntil pointer\n" + Click(560, 392) + "until pointer\n" + Click(540, 332) +
                         "type 42\nkey Enter\nwait 60\nuntil pointer\n" + Click(560, 387) + "wait 50\n"},
                    "crash_settings", 3);
}
