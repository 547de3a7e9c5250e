/*
 * Damages one set of installed files at a time and checks which exit code the installation check
 * ends with, or that it returns. Each table entry holds a change, made in a fresh directory, and
 * the code expected after it. RunInDir then runs the check with that directory as the current one
 * and turns a caught halt into a number. Where an entry makes two changes, its code shows which of
 * them the check met first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console.h"
#include "game_dir.h"
#include "installation_check.h"
#include "machine.h"
#include "text_table.h"

namespace fs = std::filesystem;

namespace {

// Negative rather than 0, so a step that ends the program with code 0 is not mistaken for one that
// returned.
constexpr int Passed = -1;

// Runs a step of the check in dir; the exit code it ended with, or Passed.
int RunInDir(const std::string& dir, const std::function<void()>& step)
{
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    machine::Reset();
    // With halts caught, the end of the program arrives here as a ProgramEnded exception instead
    // of ending the test run.
    machine::CatchHalts(true);
    RebuildTextTable();
    int code = Passed;
    try {
        step();
    } catch (const machine::ProgramEnded& e) {
        code = e.code;
    }
    machine::CatchHalts(false);
    fs::current_path(previous);
    return code;
}

void FlipByte(const std::string& path, std::size_t offset)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    // The exclusive or turns over exactly one bit, so the byte is sure to differ while the file's
    // size stays the same.
    bytes[offset] ^= 0x20;
    RewriteKeepingStamp(path, bytes);
}

struct Finding {
    const char* what;
    std::function<void(const std::string& dir)> change;
    int code;
};

const Finding findings[] = {
    {"the installed set as made", [](const std::string&) {}, Passed},
    {"notes file missing", [](const std::string& d) { fs::remove(InstalledPath(d, 1)); }, 4},
    {"Mabo's screen missing", [](const std::string& d) { fs::remove(InstalledPath(d, 6)); }, 4},
    {"fractal table one byte longer",
     [](const std::string& d) {
         auto b = ReadBytes(InstalledPath(d, 3));
         b.push_back(0);
         RewriteKeepingStamp(InstalledPath(d, 3), b);
     },
     WarmRestartExitCode},
    {"background picture stamped anew",
     [](const std::string& d) { fs::last_write_time(InstalledPath(d, 5), fs::file_time_type::clock::now()); },
     WarmRestartExitCode},
    {"first copy of text line 1 changed",
     [](const std::string& d) { FlipByte(InstalledPath(d, 2), installed::textPositions[0] - 1); }, WarmRestartExitCode},
    {"last byte of the copy of lines 1 and 2 changed",
     [](const std::string& d) {
         // Positions count from 1, hence the first - 1; the second steps back to the last byte.
         // With position 11 and lines of 5 and 4 bytes, the copy fills offsets 10 to 18.
         std::size_t end = installed::textPositions[8] - 1 + TextLine(1).size() + TextLine(2).size() - 1;
         FlipByte(InstalledPath(d, 2), end);
     },
     WarmRestartExitCode},
    {"last copy of the tail of line 2 changed",
     [](const std::string& d) { FlipByte(InstalledPath(d, 2), installed::textPositions[16] + 4); }, WarmRestartExitCode},
    {"a byte between the copies changed",
     [](const std::string& d) { FlipByte(InstalledPath(d, 2), installed::textPositions[0] - 2); }, Passed},
    {"notes file edited, same size and stamp", [](const std::string& d) { FlipByte(InstalledPath(d, 1), 100); },
     Passed},
    // Each file is opened, measured and timed before the next is opened.
    {"data file resized, then cell images missing",
     [](const std::string& d) {
         auto b = ReadBytes(InstalledPath(d, 2));
         b.pop_back();
         RewriteKeepingStamp(InstalledPath(d, 2), b);
         fs::remove(InstalledPath(d, 4));
     },
     WarmRestartExitCode},
    {"cell images missing, then data file changed",
     [](const std::string& d) {
         FlipByte(InstalledPath(d, 2), installed::textPositions[0] - 1);
         fs::remove(InstalledPath(d, 4));
     },
     4},
};

TEST(InstallationCheck, StopsAtTheFirstFindingInItsOrder)
{
    int n = 0;
    for (const Finding& f : findings) {
        std::string dir = FreshGameDir("check_" + std::to_string(n++));
        f.change(dir);
        EXPECT_EQ(RunInDir(dir, RunInstallationCheck), f.code) << f.what;
    }
}

TEST(InstallationCheck, AShortDataFileIsARuntimeError)
{
    // Only a data file of the expected size gets this far, so the text
    // comparison is run on its own.
    std::string dir = FreshGameDir("check_short");
    auto bytes = ReadBytes(InstalledPath(dir, 2));
    // The last copy starts at offset textPositions[16] - 1, so this length leaves only three bytes
    // of it and the comparison runs out of file inside the copy.
    bytes.resize(installed::textPositions[16] + 2);
    WriteBytes(InstalledPath(dir, 2), bytes);
    EXPECT_EQ(RunInDir(dir, CheckDataFileTexts), 100);
}

}  // namespace
