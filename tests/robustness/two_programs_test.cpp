// Two programs on one game directory (two windows opened on it): both save the
// same record table again and again. Neither fails, and whoever looks at the
// file, at any moment, finds one whole table.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "game_files.h"

namespace fs = std::filesystem;
using namespace robust;

namespace {

// Into Bloquerama with a name, out again through Esc and "s", which saves: times over.
std::string SavingVisits(const std::string& name, int times)
{
    std::string script = "wait 200\n";
    for (int i = 0; i < times; ++i)
        script += "key B\nwait 300\ntype " + name + "\nkey Enter\nwait 50\nkey Esc\nwait 50\nkey s\nwait 300\n";
    return script;
}

// The driver's exit code and output, run in dir on the script file.
ScriptResult Drive(const std::string& dir, const std::string& scriptFile)
{
    ScriptResult result;
    const std::string command = "cd '" + dir + "' && " TRIQUEL_SCRIPT_DRIVER " " + scriptFile + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace

TEST(TwoPrograms, SavingOneRecordTableBothGoOnAndTheTableStaysWhole)
{
    const std::string dir = FreshGameDir("two-programs-saving");
    for (const char* name : {"Ana", "Eva"}) {
        const std::string script = SavingVisits(name, 60);
        WriteBytes(dir + "/" + name + ".script", std::vector<uint8_t>(script.begin(), script.end()));
    }
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> saving{true};
        std::atomic<int> looks{0};
        std::string broken;
        std::thread watcher([&] {
            while (saving) {
                const std::vector<uint8_t> table = ReadBytes(dir + "/" + RecordsBlq);
                if (table.size() != 480 && broken.empty()) broken = std::to_string(table.size()) + " bytes";
                ++looks;
            }
        });
        ScriptResult ana;
        std::thread first([&] { ana = Drive(dir, "Ana.script"); });
        ScriptResult eva = Drive(dir, "Eva.script");
        first.join();
        saving = false;
        watcher.join();
        ASSERT_EQ(ana.exitCode, 124) << "round " << round << ":\n" << ana.output;
        ASSERT_EQ(eva.exitCode, 124) << "round " << round << ":\n" << eva.output;
        ASSERT_EQ(broken, "") << "round " << round << ", after " << looks << " looks";
        ASSERT_EQ(ReadBytes(dir + "/" + RecordsBlq).size(), 480u) << "round " << round;
    }
    // Neither left a file of its own behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("Records.", 0) == 0) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{RecordsBlq});
}
