// The three games' saves under faults: a write, sync, close or rename that
// fails, a score file that is a link, a file made read-only. Each save either
// puts the whole new file in place or keeps the old one, and leaves nothing
// beside it. The system calls are wrapped at link time (see CMakeLists.txt),
// so that a test can make the next one fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "console.h"
#include "game_files.h"
#include "machine.h"
#include "mabo_game.h"
#include "records.h"
#include "settings.h"

namespace fs = std::filesystem;
using namespace robust;

namespace {

enum class Fault { None, Write, Sync, Close, Rename };
Fault nextFault = Fault::None;
int syncs = 0;

bool Take(Fault f)
{
    if (nextFault != f) return false;
    nextFault = Fault::None;
    return true;
}

}  // namespace

extern "C" {
ssize_t __real_write(int fd, const void* buffer, size_t n);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);

ssize_t __wrap_write(int fd, const void* buffer, size_t n)
{
    if (!Take(Fault::Write)) return __real_write(fd, buffer, n);
    errno = ENOSPC;
    return -1;
}
int __wrap_fsync(int fd)
{
    ++syncs;
    if (!Take(Fault::Sync)) return __real_fsync(fd);
    errno = EIO;
    return -1;
}
// As on a network file system: the descriptor is gone, and the error is the write's.
int __wrap_close(int fd)
{
    const int result = __real_close(fd);
    if (!Take(Fault::Close)) return result;
    errno = EIO;
    return -1;
}
int __wrap_rename(const char* from, const char* to)
{
    if (!Take(Fault::Rename)) return __real_rename(from, to);
    errno = EIO;
    return -1;
}
}

namespace {

struct Save {
    const char* file;
    uint32_t size;
    void (*save)();
    void (*load)();
    const char* newName;  // what the save's new file once was named
};

const Save Saves[] = {
    {RecordsBlq, 480, bloquerama::SaveRecordTable, bloquerama::LoadRecordTable, "Records.Nue"},
    {RecordMab, 190, mabo::SaveHighScores, mabo::LoadHighScores, "record.new"},
    {ConfigDat, 6, dinamitorio::SaveSettings, dinamitorio::LoadSettings, "Config.tmp"},
};

void PrintTo(const Save& s, std::ostream* os) { *os << s.file; }

// A file the save cannot produce from the games' empty tables and default settings.
std::vector<uint8_t> OldBytes(const Save& s) { return std::vector<uint8_t>(s.size, 0xAB); }

std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// The code the save ended the program with, 0 if it returned; the fault is
// set once the output is captured, whose own calls it must not meet.
int RunSave(const Save& s, Fault fault = Fault::None)
{
    testing::internal::CaptureStdout();
    nextFault = fault;
    int code = 0;
    try {
        s.save();
    } catch (const machine::ProgramEnded& e) {
        code = e.code;
    }
    nextFault = Fault::None;
    testing::internal::GetCapturedStdout();
    return code;
}

class Saving : public testing::Test {
protected:
    void SetUp() override
    {
        machine::Reset();
        machine::CatchHalts(true);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("save-") + test->test_suite_name() + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '-';
        root = ScratchDir(name);
        game = root + "/game";
        fs::create_directories(game);
        fs::current_path(game);
    }
    void TearDown() override
    {
        nextFault = Fault::None;
        machine::CatchHalts(false);
        fs::current_path(TRIQUEL_TEST_TMP);
    }
    std::string root, game;
};

class SaveFault : public Saving, public testing::WithParamInterface<std::tuple<Save, Fault>> {};

TEST_P(SaveFault, EndsWithTheRuntimeErrorAndKeepsTheOldFileAlone)
{
    const auto [s, fault] = GetParam();
    WriteBytes(s.file, OldBytes(s));
    EXPECT_EQ(RunSave(s, fault), fault == Fault::Rename ? 5 : 101);
    EXPECT_EQ(ReadBytes(s.file), OldBytes(s));
    EXPECT_EQ(Names(game), std::set<std::string>{s.file}) << "something left beside the old file";
    // The next save, with nothing failing, goes through.
    EXPECT_EQ(RunSave(s), 0);
    EXPECT_EQ(ReadBytes(s.file).size(), s.size);
    EXPECT_NE(ReadBytes(s.file), OldBytes(s));
    EXPECT_EQ(Names(game), std::set<std::string>{s.file});
}

std::string FaultName(Fault f)
{
    switch (f) {
    case Fault::None: return "None";
    case Fault::Write: return "Write";
    case Fault::Sync: return "Sync";
    case Fault::Close: return "Close";
    case Fault::Rename: return "Rename";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(EveryGame, SaveFault,
                         testing::Combine(testing::ValuesIn(Saves),
                                          testing::Values(Fault::Write, Fault::Sync, Fault::Close, Fault::Rename)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).file) + "_" +
                                                FaultName(std::get<1>(info.param));
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

class SaveTarget : public Saving, public testing::WithParamInterface<Save> {};

// A score file that is a link to a copy kept elsewhere: that copy is what gets
// saved, the link stays, and the new file was made beside the copy.
TEST_P(SaveTarget, ThroughALinkTheFileItPointsToIsReplaced)
{
    const Save& s = GetParam();
    fs::create_directories(root + "/sync");
    WriteBytes(root + "/sync/scores", OldBytes(s));
    fs::create_symlink("../sync/scores", s.file);
    ASSERT_EQ(RunSave(s), 0);
    EXPECT_TRUE(fs::is_symlink(s.file));
    EXPECT_EQ(fs::read_symlink(s.file), "../sync/scores");
    const std::vector<uint8_t> saved = ReadBytes(root + "/sync/scores");
    EXPECT_EQ(saved.size(), s.size);
    EXPECT_NE(saved, OldBytes(s));
    EXPECT_EQ(Names(game), std::set<std::string>{s.file});
    EXPECT_EQ(Names(root + "/sync"), std::set<std::string>{"scores"});
}

// A file of the player's that bears the name the save's new file once had, beside
// the score file and beside the copy a link points to, is not the save's to delete;
// nor is a link there followed.
TEST_P(SaveTarget, ThePlayersFilesBesideItAreLeftAlone)
{
    const Save& s = GetParam();
    fs::create_directories(root + "/sync");
    WriteBytes(root + "/sync/scores", OldBytes(s));
    fs::create_symlink("../sync/scores", s.file);
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    WriteBytes(root + "/sync/" + s.newName, mine);
    WriteBytes(root + "/elsewhere", mine);
    fs::create_symlink("../elsewhere", s.newName);
    ASSERT_EQ(RunSave(s), 0);
    EXPECT_EQ(ReadBytes(root + "/sync/" + s.newName), mine);
    EXPECT_EQ(ReadBytes(root + "/elsewhere"), mine);
    EXPECT_EQ(ReadBytes(root + "/sync/scores").size(), s.size);
    EXPECT_EQ(Names(root + "/sync"), (std::set<std::string>{"scores", s.newName}));
    EXPECT_EQ(Names(game), (std::set<std::string>{s.file, s.newName}));
}

// A file the player made read-only: the save fails as writing a read-only
// file did, with runtime error 5, and the file is not touched.
TEST_P(SaveTarget, AReadOnlyFileIsRefused)
{
    const Save& s = GetParam();
    WriteBytes(s.file, OldBytes(s));
    fs::permissions(s.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RunSave(s), 5);
    EXPECT_EQ(ReadBytes(s.file), OldBytes(s));
    EXPECT_EQ(fs::status(s.file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Names(game), std::set<std::string>{s.file});
}

// Reading a score or settings file writes nothing, so nothing is synced; a save
// syncs the new file, then the directory it was renamed in.
TEST_P(SaveTarget, LoadingSyncsNothing)
{
    const Save& s = GetParam();
    WriteBytes(s.file, std::vector<uint8_t>(s.size, 0));
    syncs = 0;
    s.load();
    EXPECT_EQ(syncs, 0);
    RunSave(s);
    EXPECT_EQ(syncs, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, SaveTarget, testing::ValuesIn(Saves), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

}  // namespace
