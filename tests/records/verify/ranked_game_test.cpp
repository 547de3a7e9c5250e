// The live program's ranked game: armed with an issued start, the launcher's call of
// the game's entry records that start byte for byte, in a directory of its own, and
// the player's files, carried state, clock and directory are as they were afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "game_carry.h"
#include "machine.h"
#include "pacing.h"
#include "ranked_game.h"
#include "recorder.h"
#include "script_run.h"
#include "verify_fixture.h"

using namespace verify_test;
using machine::Game;

namespace fs = std::filesystem;

namespace {

const StartClock Clock{2026, 1, 2, 3, 4, 5};

struct Heard {
    int replays = 0;
    bool ranked = false;
    std::string tag;
    replay::Replay last;
};

}  // namespace

TEST(RankedGame, TheRecorderHearsTheIssuedStartAndThePlayerGetsTheirStateBack)
{
    const fs::path home = fs::current_path();
    for (const Category& c : {Category{Game::Bloquerama, 0, 0, 0, 0}, Category{Game::Dinamitorio, 16, 16, 40, 0}}) {
        SCOPED_TRACE(CategoryKey(c));
        const std::string dir = FreshGameDir("ranked-game-" + CategoryKey(c));
        // The player's own score files and settings, which a ranked game must not see or touch.
        const std::vector<uint8_t> own = {'m', 'i', 'o'};
        for (const char* name : {"Records.Blq", "record.mab", "Config.dat"}) WriteBytes(dir + "/" + name, own);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        machine::StartState player = machine::CaptureStartState();
        player.year = 2031, player.hour = 22, player.forwardHundredths = 6000;
        player.nowMicros = 5'000'000;
        machine::RestoreStartState(player);
        const std::string carried = replay::CaptureCarried(c.game);

        Heard heard;
        replay::RankedGame* ranked = nullptr;
        replay::Recorder recorder([&](const replay::Replay& r) {
            ++heard.replays;
            heard.ranked = ranked->Playing();
            heard.tag = ranked->Tag();
            heard.last = r;
        });
        replay::RankedGame game(&recorder);
        ranked = &game;
        std::vector<uint64_t> timesSet;
        game.onTimeSet = [&](uint64_t now) { timesSet.push_back(now); };
        const replay::Replay issued = IssueStart(c, Clock, Installed());
        std::string error;
        ASSERT_TRUE(game.Arm(issued, "reto-1", error)) << error;

        // Another game chosen at the menu is the player's own, and the ranked one waits.
        const Game other = c.game == Game::Bloquerama ? Game::Mabo : Game::Bloquerama;
        machine::GameStarting(other);
        machine::GameEnded();
        EXPECT_FALSE(heard.ranked);
        EXPECT_TRUE(game.Armed());
        EXPECT_EQ(heard.last.files[0].bytes, std::string("mio"));

        machine::GameStarting(c.game);
        const fs::path rankedDir = fs::current_path();
        EXPECT_EQ(rankedDir.filename().string().rfind("triquel-ranked-", 0), 0u) << rankedDir;
        pacing::Charge(2'000'000);
        machine::GameEnded();
        EXPECT_EQ(heard.replays, 2);
        EXPECT_TRUE(heard.ranked);
        EXPECT_EQ(heard.tag, "reto-1");
        EXPECT_EQ(StartBytes(heard.last), StartBytes(issued));
        EXPECT_FALSE(game.Armed());
        EXPECT_FALSE(game.Playing());

        EXPECT_EQ(fs::current_path(), fs::path(dir));
        for (const char* name : {"Records.Blq", "record.mab", "Config.dat"})
            EXPECT_EQ(Slurp(dir + "/" + name), "mio") << name;
        EXPECT_EQ(replay::CaptureCarried(c.game), carried);
        const machine::StartState after = machine::CaptureStartState();
        EXPECT_EQ(after.year, 2031);
        EXPECT_EQ(after.hour, 22);
        EXPECT_EQ(after.forwardHundredths, 6000);
        EXPECT_EQ(after.nowMicros, player.nowMicros + (heard.last.durationMicros));
        EXPECT_EQ(timesSet, (std::vector<uint64_t>{issued.start.nowMicros, after.nowMicros}));
        EXPECT_FALSE(fs::exists(rankedDir));
        ASSERT_EQ(chdir(home.c_str()), 0);
    }
}

TEST(RankedGame, AStartOfAnotherInstalledSetIsRefusedInSpanish)
{
    replay::Replay issued = IssueStart(Category{Game::Bloquerama, 0, 0, 0, 0}, Clock, Installed());
    issued.installedSet ^= 1;
    const fs::path home = fs::current_path();
    ASSERT_EQ(chdir(Installed().dir.c_str()), 0);
    replay::RankedGame game(nullptr);
    std::string error;
    EXPECT_FALSE(game.Arm(issued, "x", error));
    EXPECT_NE(error.find("conjunto"), std::string::npos) << error;
    EXPECT_FALSE(game.Armed());
    ASSERT_EQ(chdir(home.c_str()), 0);
}
