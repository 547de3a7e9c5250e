// Categories and the start a ranked game is issued: what the launcher really
// hands a game on its first visit, and what a game started from it records.
#include <gtest/gtest.h>

#include "script_run.h"
#include "verify_fixture.h"

using namespace verify_test;
using machine::Game;

namespace {

const StartClock Clock{2026, 1, 2, 3, 4, 5};

// The start of a recorded game with its play taken away: what an issued start holds.
std::string WithoutThePlay(replay::Replay r)
{
    const Game game = r.claim.game;
    r.claim = {};
    r.claim.game = game;
    r.durationMicros = 0;
    r.returned = true;
    r.events.clear();
    r.screenSums.clear();
    return replay::Encode(r);
}

const Category Categories[] = {
    {Game::Bloquerama, 0, 0, 0, 0},
    {Game::Mabo, 0, 0, 0, 3},
    {Game::Dinamitorio, 9, 9, 10, 0},
    {Game::Dinamitorio, 23, 22, 100, 0},
};

}  // namespace

TEST(RecordCategories, EachKeyNamesOneCategoryTheGamePlays)
{
    for (const char* key : {"bloquerama", "mabo-2", "mabo-3", "mabo-4", "dinamitorio-9x9-10", "dinamitorio-1x1-0",
                            "dinamitorio-23x22-505", "dinamitorio-23x22-100"}) {
        std::string error;
        const std::optional<Category> c = CategoryFromKey(key, error);
        ASSERT_TRUE(c) << key << ": " << error;
        EXPECT_EQ(CategoryKey(*c), key);
        EXPECT_EQ(CheckCategory(*c), "");
    }
    for (const char* key : {"", "tetris", "Mabo-3", "mabo", "mabo-1", "mabo-5", "mabo-03", "bloquerama-1",
                            "dinamitorio", "dinamitorio-9x9", "dinamitorio-24x9-10", "dinamitorio-9x23-10",
                            "dinamitorio-0x5-0", "dinamitorio-9x9-81", "dinamitorio-09x9-10", "dinamitorio-9x9-10x",
                            "dinamitorio-23x22-1000", "dinamitorio--1x9-10"}) {
        std::string error = "";
        EXPECT_FALSE(CategoryFromKey(key, error)) << key;
        EXPECT_FALSE(error.empty()) << key;
    }
    EXPECT_EQ(GameFromKey("Dinamitorio"), Game::Dinamitorio);
    EXPECT_EQ(GameFromKey("dinamo"), Game::None);
    EXPECT_FALSE(CheckCategory({Game::Mabo, 9, 9, 10, 3}).empty());
    EXPECT_FALSE(CheckCategory({Game::Bloquerama, 0, 0, 0, 3}).empty());
    for (const Category& c : DailyCategories()) EXPECT_EQ(CheckCategory(c), "") << CategoryKey(c);
}

TEST(RecordChallenges, StartClocksAreDaysAndTimesTheMachineKeeps)
{
    EXPECT_EQ(CheckStartClock({1994, 6, 11, 10, 0, 0}), "");
    EXPECT_EQ(CheckStartClock({2024, 2, 29, 23, 59, 59}), "");
    for (const StartClock& bad : {StartClock{1979, 12, 31, 0, 0, 0}, StartClock{2100, 1, 1, 0, 0, 0},
                                  StartClock{2023, 2, 29, 0, 0, 0}, StartClock{2023, 4, 31, 0, 0, 0},
                                  StartClock{2023, 1, 1, 24, 0, 0}, StartClock{2023, 1, 1, 0, 60, 0},
                                  StartClock{2023, 1, 1, 0, 0, -1}})
        EXPECT_FALSE(CheckStartClock(bad).empty()) << bad.year << "-" << bad.month << "-" << bad.day;
    // Drawn afresh: two draws of the 86 400 times of day rarely agree, and never all ten.
    StartClock first = RandomStartClock();
    EXPECT_EQ(CheckStartClock(first), "");
    bool other = false;
    for (int i = 0; i < 10; ++i) other = other || !(RandomStartClock() == first);
    EXPECT_TRUE(other);
}

// The launcher's menu, played for real, hands each game the start the server issues:
// the menu's state, the installed score files, and the game's state as the program starts.
TEST(RecordChallenges, TheIssuedStartIsTheLaunchersFirstVisit)
{
    for (const Category& c : Categories) {
        SCOPED_TRACE(CategoryKey(c));
        const std::string dir = FreshGameDir(OwnName("first-visit-" + CategoryKey(c)));
        if (c.game == Game::Dinamitorio) {
            const std::vector<uint8_t> settings = {uint8_t(c.width), 0, uint8_t(c.height), 0, uint8_t(c.mines), 0};
            WriteBytes(dir + "/Config.dat", settings);
        }
        const char letter = "?BMD"[int(c.game)];
        RunScript(dir, std::string("wait 300\nkey ") + letter + "\nwait 100\n",
                  "--clock \"2026-01-02 03:04:05\" --record first.trq");
        replay::Replay real = DecodeOrThrow(Slurp(dir + "/first.trq"));
        const replay::Replay issued = IssueStart(c, Clock, Installed());
        // The menu's fractal draws random numbers from its own seed; every game seeds its own.
        real.start.randSeed = issued.start.randSeed;
        EXPECT_EQ(StartBytes(real), StartBytes(issued));
        EXPECT_EQ(real.carried, FirstVisitCarried(c.game));
    }
}

// What a client does with the start (the script driver's --start, as the window's and the
// page's ranked games do): the recorder captures, byte for byte, the start it was given.
TEST(RecordChallenges, AGameStartedFromTheIssuedStartRecordsItByteForByte)
{
    for (const Category& c : Categories) {
        SCOPED_TRACE(CategoryKey(c));
        const std::string issued = IssueStartBytes(c, Clock, Installed());
        const replay::Replay played = PlayFromStart(issued, "wait 700\n", "restart-" + CategoryKey(c));
        EXPECT_EQ(WithoutThePlay(played), issued);
        EXPECT_FALSE(played.returned);
        EXPECT_GT(played.durationMicros, 300'000u);
    }
}
