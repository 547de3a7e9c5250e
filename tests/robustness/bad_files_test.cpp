// Every installed, score and settings file spoiled in turn — missing, empty,
// one byte short, one byte long, all 0xFF; for the score and settings files
// also a FIFO, a directory or a link to a device in its place — and the whole
// program run over it: one visit to each game, left the normal way, then the
// farewell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <sstream>
#include <set>

#include "dinamitorio_cells.h"
#include "game_files.h"
#include "graphics.h"
#include "installation_check.h"

namespace fs = std::filesystem;
using namespace robust;

namespace {

enum class Spoil { Missing, Empty, OneByteShort, OneByteLong, AllFF, Fifo, Directory, DeviceLink };

// The spoils that put something other than a file in the file's place.
bool NotAFile(Spoil s) { return s == Spoil::Fifo || s == Spoil::Directory || s == Spoil::DeviceLink; }

enum class Response {
    InstalledFileMissing,  // the start-up message, exit 4
    Restart,               // no word, the restart's exit code
    RuntimeError100,       // "Runtime error 100 at SSSS:OOOO.", exit 100
    NoRecordTable,         // Bloquerama's "Falta Fichero De Records", exit 4
    NoHighScoreTable,      // Mabo's "Fichero no encontrado!!", exit 4
    Plays,                 // every visit and the farewell: exit 1
};

struct Case {
    std::string file;
    Spoil spoil;
    Response response;
    int visitsDone;  // visits completed before the program ended: 0 none, 1 Bloquerama, 2 and Mabo, 3 all
};

const char* const Visits =
    "wait 300\nkey B\nwait 500\nshot bloquerama.png\nkey Esc\nwait 100\nkey s\nwait 500\n"
    "key M\nwait 100\nkey 3\nwait 500\nkey Space\nwait 300\nkey Esc\nwait 500\n"
    "key D\nwait 500\nmouse 300 470 0\nwait 60\nshot dinamitorio.png\n"
    "mouse 560 440 1\nwait 100\nmouse 560 440 0\nwait 500\n"
    "key E\nwait 21500\nkey S\nwait 1000\n";

// The settings file a player may have before the spoiling: a 5 × 4 board with 3 mines.
const std::vector<uint8_t> PlayersSettings = SettingsRecord(5, 4, 3);

std::string Name(Spoil s)
{
    switch (s) {
    case Spoil::Missing: return "Missing";
    case Spoil::Empty: return "Empty";
    case Spoil::OneByteShort: return "OneByteShort";
    case Spoil::OneByteLong: return "OneByteLong";
    case Spoil::AllFF: return "AllFF";
    case Spoil::Fifo: return "Fifo";
    case Spoil::Directory: return "Directory";
    case Spoil::DeviceLink: return "DeviceLink";
    }
    return "";
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    const Spoil sizes[] = {Spoil::Empty, Spoil::OneByteShort, Spoil::OneByteLong};
    for (std::size_t i = 0; i < installed::fileNames.size(); ++i) {
        const std::string name(installed::fileNames[i]);
        cases.push_back({name, Spoil::Missing, Response::InstalledFileMissing, 0});
        for (Spoil s : sizes) cases.push_back({name, s, Response::Restart, 0});
        // Only the data file's content is checked; the others are played with.
        const bool dataFile = i == 1;
        cases.push_back({name, Spoil::AllFF, dataFile ? Response::Restart : Response::Plays, dataFile ? 0 : 3});
    }
    cases.push_back({RecordsBlq, Spoil::Missing, Response::NoRecordTable, 0});
    cases.push_back({RecordMab, Spoil::Missing, Response::NoHighScoreTable, 1});
    cases.push_back({ConfigDat, Spoil::Missing, Response::Plays, 3});  // the defaults
    const std::pair<const char*, int> scoreFiles[] = {{RecordsBlq, 0}, {RecordMab, 1}, {ConfigDat, 2}};
    for (auto [name, before] : scoreFiles) {
        cases.push_back({name, Spoil::Empty, Response::RuntimeError100, before});
        cases.push_back({name, Spoil::OneByteShort, Response::RuntimeError100, before});
        cases.push_back({name, Spoil::OneByteLong, Response::Plays, 3});
        cases.push_back({name, Spoil::AllFF, Response::Plays, 3});
    }
    // Nothing but a regular file is read: the rest is a missing file, and no read waits.
    for (Spoil s : {Spoil::Fifo, Spoil::Directory, Spoil::DeviceLink}) {
        cases.push_back({RecordsBlq, s, Response::NoRecordTable, 0});
        cases.push_back({RecordMab, s, Response::NoHighScoreTable, 1});
        cases.push_back({ConfigDat, s, Response::Plays, 3});
    }
    return cases;
}

void SpoilFile(const std::string& path, Spoil spoil)
{
    if (NotAFile(spoil)) fs::remove(path);
    switch (spoil) {
    case Spoil::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); return;
    case Spoil::Directory: fs::create_directory(path); return;
    case Spoil::DeviceLink: fs::create_symlink("/dev/zero", path); return;
    default: break;
    }
    std::vector<uint8_t> bytes = ReadBytes(path);
    switch (spoil) {
    case Spoil::Missing: fs::remove(path); return;
    case Spoil::Empty: bytes.clear(); break;
    case Spoil::OneByteShort: bytes.pop_back(); break;
    case Spoil::OneByteLong: bytes.push_back(bytes.back()); break;
    case Spoil::AllFF: std::fill(bytes.begin(), bytes.end(), 0xFF); break;
    default: break;
    }
    RewriteKeepingStamp(path, bytes);
}

// A line "Runtime error N at SSSS:OOOO." with four upper-case hex digits on each side.
bool HasRuntimeErrorLine(const std::string& output, int code)
{
    const std::string head = "Runtime error " + std::to_string(code) + " at ";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(head, 0) != 0 || line.size() != head.size() + 10) continue;
        const std::string address = line.substr(head.size());
        bool ok = address[4] == ':' && address[9] == '.';
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
            ok = ok && std::isxdigit(uint8_t(address[std::size_t(i)])) && !std::islower(uint8_t(address[std::size_t(i)]));
        if (ok) return true;
    }
    return false;
}

int NonBlackIn(const Png& png, int y1, int y2)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = 0; x < png.width; ++x) n += png.ColourAt(x, y) != Black;
    return n;
}

// The board Dinamitorio dealt: its last cell covered, none past its frame.
void ExpectBoard(const Png& png, int w, int h)
{
    EXPECT_TRUE(CellLooksCovered(png, w, h)) << w << " x " << h;
    if (w < 22) {
        EXPECT_FALSE(CellLooksCovered(png, w + 2, h)) << w << " x " << h;
    }
    if (h < 21) {
        EXPECT_FALSE(CellLooksCovered(png, w, h + 2)) << w << " x " << h;
    }
}

// A table saved by a visit that read it: Bloquerama's shown places come back
// as they were read, place 16 holding the game just left.
void ExpectRecordsSavedFrom(const std::vector<uint8_t>& read, const std::vector<uint8_t>& saved)
{
    ASSERT_EQ(saved.size(), 480u);
    ASSERT_GE(read.size(), 450u);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 450, saved.begin()));
}

// Mabo's entries come back as read, a name length past the field cut to 14.
void ExpectHighScoresSavedFrom(const std::vector<uint8_t>& read, const std::vector<uint8_t>& saved)
{
    ASSERT_EQ(saved.size(), 190u);
    ASSERT_GE(read.size(), 190u);
    for (std::size_t e = 0; e < 10; ++e) {
        const std::size_t at = 19 * e;
        EXPECT_EQ(saved[at], std::min<uint8_t>(read[at], 14)) << "entry " << e + 1;
        EXPECT_TRUE(std::equal(read.begin() + long(at) + 1, read.begin() + long(at) + 19, saved.begin() + long(at) + 1))
            << "entry " << e + 1;
    }
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << " " << Name(c.spoil); }

class BadFile : public testing::TestWithParam<Case> {};

TEST_P(BadFile, GetsItsResponseAndNoScoreFileIsWrittenUnread)
{
    const Case& c = GetParam();
    const std::string dir = FreshGameDir("bad_file_" + c.file + "_" + Name(c.spoil));
    WriteBytes(dir + "/" + ConfigDat, PlayersSettings);
    const std::string spoilt = dir + "/" + c.file;
    SpoilFile(spoilt, c.spoil);
    const fs::file_type spoiltType = fs::symlink_status(spoilt).type();
    // What stands in the spoilt file's place is looked at, not read.
    auto bytesIfAny = [&](const char* name) {
        return NotAFile(c.spoil) && c.file == name ? std::nullopt : BytesIfAny(dir + "/" + name);
    };
    const auto recordsBefore = bytesIfAny(RecordsBlq);
    const auto highScoresBefore = bytesIfAny(RecordMab);
    const auto settingsBefore = bytesIfAny(ConfigDat);
    std::set<std::string> namesBefore;
    for (const auto& entry : fs::directory_iterator(dir)) namesBefore.insert(entry.path().filename().string());

    const ScriptResult run = RunScript(dir, Visits);

    switch (c.response) {
    case Response::InstalledFileMissing:
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_NE(run.output.find("ATENCION: Te han pasado una versión incompleta o has borrado algun archivo."),
                  std::string::npos)
            << run.output;
        break;
    case Response::Restart:
        EXPECT_EQ(run.exitCode, WarmRestartExitCode);
        EXPECT_EQ(run.output, "");
        break;
    case Response::RuntimeError100:
        EXPECT_EQ(run.exitCode, 100);
        EXPECT_TRUE(HasRuntimeErrorLine(run.output, 100)) << run.output;
        break;
    case Response::NoRecordTable: {
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(run.output, "");
        // The message on the cleared graphics screen, near y = 20, and nothing else.
        const Png shot = ReadPng(dir + "/bloquerama.png");
        EXPECT_GT(NonBlackIn(shot, 14, 36), 100);
        EXPECT_EQ(NonBlackIn(shot, 0, 13) + NonBlackIn(shot, 37, 479), 0);
        break;
    }
    case Response::NoHighScoreTable:
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_NE(run.output.find("Fichero no encontrado!!"), std::string::npos) << run.output;
        break;
    case Response::Plays:
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.output.find("Runtime error"), std::string::npos) << run.output;
        break;
    }

    // What Dinamitorio dealt: the defaults without a file, values brought into range.
    if (c.visitsDone == 3) {
        const Png board = ReadPng(dir + "/dinamitorio.png");
        if (c.file == ConfigDat && (c.spoil == Spoil::Missing || NotAFile(c.spoil)))
            ExpectBoard(board, 23, 22);
        else if (c.file == ConfigDat && c.spoil == Spoil::AllFF)
            ExpectBoard(board, 1, 1);
        else
            ExpectBoard(board, 5, 4);
    }

    // Score and settings files: written only by a visit that read them.
    if (NotAFile(c.spoil)) {
        EXPECT_EQ(fs::symlink_status(spoilt).type(), spoiltType) << "the spoilt file was replaced";
    }
    const auto recordsAfter = bytesIfAny(RecordsBlq);
    const auto highScoresAfter = bytesIfAny(RecordMab);
    if (c.visitsDone >= 1) {
        ASSERT_TRUE(recordsAfter && recordsBefore);
        ExpectRecordsSavedFrom(*recordsBefore, *recordsAfter);
    } else {
        EXPECT_EQ(recordsAfter, recordsBefore);
    }
    if (c.visitsDone >= 2) {
        ASSERT_TRUE(highScoresAfter && highScoresBefore);
        ExpectHighScoresSavedFrom(*highScoresBefore, *highScoresAfter);
    } else {
        EXPECT_EQ(highScoresAfter, highScoresBefore);
    }
    EXPECT_EQ(bytesIfAny(ConfigDat), settingsBefore);

    // Nothing left beside them: no half-made new file, no file made from nothing.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png") continue;
        EXPECT_TRUE(namesBefore.count(name)) << "new file " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadFile, testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.file + "_" + Name(info.param.spoil);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

}  // namespace
