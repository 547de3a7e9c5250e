// An emulated hour of random play in each game, visit after visit, as the
// menu would call them: every visit ends, gives the screen back cleared with
// the pointer hidden as it found it, and the score files stay valid.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "bloquerama.h"
#include "dinamitorio.h"
#include "game_files.h"
#include "score_files.h"
#include "graphics.h"
#include "host.h"
#include "mabo.h"
#include "machine.h"
#include "random_player.h"
#include "start_graphics.h"
#include "text_table.h"

using namespace robust;

namespace {

constexpr uint64_t Second = 1'000'000;
// Counted in emulated microseconds, the unit of machine::EmulatedMicros, so an hour here passes as
// fast as the machine can emulate it.
constexpr uint64_t Hour = 3600 * Second;

// Checks 16 records of 30 bytes: a length byte of at most 10 at offset 0, 16-bit date and time
// fields from offset 16, and a 32-bit score at offset 26.
void ExpectValidRecordTable(const std::vector<uint8_t>& t)
{
    // A wrong size returns from this helper at once, before the fixed offsets below could read
    // past the end.
    ASSERT_EQ(t.size(), 480u);
    for (int place = 1; place <= 16; ++place) {
        const std::size_t at = std::size_t(30 * (place - 1));
        SCOPED_TRACE("place " + std::to_string(place));
        EXPECT_LE(t[at], 10);
        const int month = Le16(t, at + 16), day = Le16(t, at + 18), hour = Le16(t, at + 20),
                  minute = Le16(t, at + 22), weekday = Le16(t, at + 24);
        // An empty place has no date to check, but its score of 0 still bounds the next one, so a
        // positive score after a gap fails the order check.
        if (t[at] == 0 && Le32(t, at + 26) == 0) continue;  // an empty place
        EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << month << "-" << day;
        EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) << hour << ":" << minute;
        EXPECT_TRUE(weekday >= 0 && weekday <= 6) << weekday;
        EXPECT_GE(Le32(t, at + 26), 0);
        if (place > 1) {
            // Four bytes before this record is the previous record's score: for place 2, at is 30,
            // so the score at 56 is compared with the one at 26. Ties pass.
            EXPECT_LE(Le32(t, at + 26), Le32(t, at - 4)) << "best first";
        }
    }
}

// Entries are 19 bytes: a length byte, 14 characters and a 32-bit score at offset 15. For the
// second entry, at - 4 is 15, the first entry's score.
void ExpectValidHighScores(const std::vector<uint8_t>& t)
{
    ASSERT_EQ(t.size(), 190u);
    for (int e = 0; e < 10; ++e) {
        const std::size_t at = std::size_t(19 * e);
        SCOPED_TRACE("entry " + std::to_string(e + 1));
        EXPECT_LE(t[at], 14);
        EXPECT_GE(Le32(t, at + 15), 0);
        if (e > 0) {
            EXPECT_LE(Le32(t, at + 15), Le32(t, at - 4)) << "best first";
        }
    }
}

void ExpectValidSettings(const std::string& path)
{
    const auto bytes = BytesIfAny(path);
    if (!bytes) return;  // the dialog may never have accepted a count
    ASSERT_EQ(bytes->size(), 6u);
    const int w = Le16(*bytes, 0), h = Le16(*bytes, 2), m = Le16(*bytes, 4);
    EXPECT_TRUE(w >= 1 && w <= 23 && h >= 1 && h <= 22) << w << " x " << h;
    // At least one square must stay free of mines: a 23 x 22 board has 506 squares, so 505 is the
    // highest count accepted.
    EXPECT_TRUE(m >= 0 && m < w * h) << m;
}

bool ScreenCleared()
{
    const uint8_t* pixels = ScreenPixels();
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
        if (pixels[i] != 0) return false;
    return true;
}

// Visits the game again and again for an emulated hour, each visit a few
// minutes of random play before the player makes for the way out.
void Soak(const std::string& name, void (*entry)(), PlayStyle style, uint32_t seed)
{
    const std::string dir = FreshGameDir("soak_" + name);
    WriteBytes(dir + "/" + RecordMab, HighScoreFile("", 0));
    // Taken before any play, so that the comparison at the end shows whether a visit changed the
    // table.
    const std::vector<uint8_t> recordsInstalled = ReadBytes(dir + "/" + RecordsBlq);
    const auto workingDir = std::filesystem::current_path();
    // The checks after the loop open the files by bare name, so this directory has to stay current
    // until they are done.
    std::filesystem::current_path(dir);
    // The command prompt runs real commands: leave it nothing to find.
    setenv("PATH", "/nonexistent", 1);

    machine::Reset();
    // A halt then arrives as machine::ProgramEnded, which the loop's handler reports as a failure
    // instead of the test program ending.
    machine::CatchHalts(true);
    machine::SetStartClock(1994, 6, 11, 10, 0, 0);
    // The limit is a point in emulated time, not a duration. Visits start only within the first
    // hour, which leaves the last one ample time to finish.
    machine::SetTimeLimitMicros(machine::EmulatedMicros() + 2 * Hour);
    RebuildTextTable();
    StartGraphics();
    RandomPlayer player(seed, std::move(style));
    SetHost(&player);

    // A generator apart from the player's, so the sequence of visit lengths does not depend on how
    // many random numbers the moves use up.
    std::mt19937 visitLengths(seed);
    const uint64_t start = machine::EmulatedMicros();
    const auto realStart = std::chrono::steady_clock::now();
    int visits = 0;
    try {
        while (machine::EmulatedMicros() - start < Hour) {
            const int pointerBefore = machine::PointerCounter();
            // Gives 30 to 629 seconds of play: a draw of 1234 leaves 34, so 64 seconds. The visit
            // must be started before the entry runs, since the player's time to leave is set from
            // it.
            player.StartVisit(machine::EmulatedMicros(), (30 + visitLengths() % 600) * Second);
            entry();
            ++visits;
            SCOPED_TRACE("after visit " + std::to_string(visits));
            ASSERT_EQ(machine::PointerCounter(), pointerBefore) << "the pointer's show/hide count";
            ASSERT_TRUE(ingraphmode());
            ASSERT_TRUE(ScreenCleared());
            // Leftover keys and a held button would otherwise carry over into the next visit.
            machine::FlushKeys();
            machine::MoveMouse(0, 0, 0);
        }
    } catch (const machine::ProgramEnded& end) {
        // The count goes up only after the entry returns, so the visit that was interrupted is one
        // more than it.
        ADD_FAILURE() << "the program ended with code " << end.code << " during visit " << visits + 1;
    } catch (const VisitStuck& stuck) {
        ADD_FAILURE() << "visit " << visits + 1 << " did not end when asked, at " << stuck.micros / Second << " s";
    }
    SetHost(nullptr);
    machine::SetTimeLimitMicros(0);
    machine::CatchHalts(false);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    std::printf("%s: %d visits, %llu moves, %.0f emulated s in %.1f real s (%.0f×)\n", name.c_str(), visits,
                static_cast<unsigned long long>(player.MovesMade()),
                double(machine::EmulatedMicros() - start) / Second, real,
                double(machine::EmulatedMicros() - start) / Second / real);
    // Even at the longest draw of 629 seconds an hour has room for five visits, and the bound
    // allows for time spent on the way out.
    EXPECT_GT(visits, 3);

    // These run after a caught halt or a stuck visit too, so the files are also checked as an
    // interrupted game left them.
    ExpectValidRecordTable(ReadBytes(RecordsBlq));
    ExpectValidHighScores(ReadBytes(RecordMab));
    ExpectValidSettings(ConfigDat);
    // The visits got as far as saving their games.
    if (entry == RunBloquerama) {
        EXPECT_NE(ReadBytes(RecordsBlq), recordsInstalled);
    }
    // Offset 15 is the first entry's score. With the table in descending order, that one being
    // above 0 is enough to show that a game was saved.
    if (entry == RunMabo) {
        EXPECT_GT(Le32(ReadBytes(RecordMab), 15), 0) << "no game earned a place";
    }
    std::filesystem::current_path(workingDir);
}

}  // namespace

// Fixed seeds and a fixed start clock make a failing hour repeatable, and each name gives its test
// a game directory of its own.
TEST(Soak, BloqueramaForAnEmulatedHour) { Soak("bloquerama", RunBloquerama, BloqueramaStyle(), 11); }
TEST(Soak, MaboForAnEmulatedHour) { Soak("mabo", RunMabo, MaboStyle(), 12); }
TEST(Soak, DinamitorioForAnEmulatedHour) { Soak("dinamitorio", RunDinamitorio, DinamitorioStyle(), 13); }
