// The live program's ranked game: armed with an issued start, the launcher's call of
// the game's entry records that start byte for byte, in a directory of its own, and
// the player's files, carried state, clock and directory are as they were afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "games.h"
#include "host.h"
#include "machine.h"
#include "pacing.h"
#include "ranked_game.h"
#include "recorder.h"
#include "script_run.h"
#include "text_table.h"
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
        const std::string carried = games::CaptureCarried(c.game);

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
        EXPECT_EQ(games::CaptureCarried(c.game), carried);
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
    const std::string dir = FreshGameDir("ranked-game-other-set");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    replay::RankedGame game(nullptr);
    std::string error;
    EXPECT_FALSE(game.Arm(issued, "x", error));
    EXPECT_NE(error.find("conjunto"), std::string::npos) << error;
    EXPECT_FALSE(game.Armed());
    ASSERT_EQ(chdir(home.c_str()), 0);
}

namespace {

// The player's hands: a visit's recorded input put into the live machine at its emulated
// times; the program ends a second after the recording did if the visit has not.
class RecordedHands : public Host {
public:
    explicit RecordedHands(const replay::Replay& visit) : visit_(visit) {}
    void Advance(uint64_t now) override
    {
        const uint64_t since = now - visit_.start.nowMicros;
        for (; next_ < visit_.events.size() && visit_.events[next_].micros <= since; ++next_) {
            const replay::Event& e = visit_.events[next_];
            switch (e.kind) {
            case replay::EventKind::Key: machine::PressKey(uint8_t(e.a), uint8_t(e.b)); break;
            case replay::EventKind::Flush: machine::FlushKeys(); break;
            case replay::EventKind::Mouse: machine::MoveMouse(e.a, e.b, e.c); break;
            default: break;  // these visits set no clock and run no command
            }
        }
        if (since > visit_.durationMicros + 1'000'000) throw machine::ProgramEnded{0};
    }
    void SpeakerChanged(uint64_t, int) override {}
    void Shutdown() override {}

private:
    const replay::Replay& visit_;
    std::size_t next_ = 0;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + from);
    return text.replace(at, from.size(), to);
}

}  // namespace

// A visit that goes on to a second game ("S" to "¿Otra?", J at Mabo's title, NUEVO after
// a board won): the replay handed on holds the ranked game alone, is accepted with the
// result the same game gets when the visit ends after it, and the rest of the visit,
// practice, leaves the player's files alone.
TEST(RankedGame, AVisitThatGoesOnToASecondGameSendsTheFirstAlone)
{
    const std::string bloquerama = "wait 400\ntype Ana\nkey Enter\nwait 130000\n";
    const std::string bloqueramaEnd = "wait 300\ntype Bea\nkey Enter\nwait 130000\nkey Space\nwait 500\nkey n\nwait 1000\n";
    const std::string salida = "mouse 560 440 0\nwait 300\nmouse 560 440 1";
    const std::string nuevo = "mouse 560 115 0\nwait 100\nmouse 560 115 1\nwait 100\nmouse 560 115 0\nwait 300\n";
    const std::string dinamitorio = SuiteScriptFromTheGame("dinamitorio");
    // Mabo's points do not enter the table as shipped: no name is asked.
    const std::string mabo = Replaced(SuiteScriptFromTheGame("mabo"),
                                      "until text \"Introduce tu nombre\" 300000\ntype Ana\nkey Enter\n", "wait 120000\n");
    struct Case {
        const char* what;
        Category category;
        std::string oneGame, twoGames;  // the ranked game then the end of the visit; then another game
    };
    const Case cases[] = {
        {"Bloquerama, S at the table", {Game::Bloquerama, 0, 0, 0, 0}, bloquerama + "key Space\nwait 500\nkey n\nwait 1000\n",
         bloquerama + "key Space\nwait 500\nkey s\n" + bloqueramaEnd},
        // The key that leaves Game Over is in the buffer before the table is drawn and answers it.
        {"Bloquerama, S typed ahead at Game Over", {Game::Bloquerama, 0, 0, 0, 0}, bloquerama + "key n\nwait 1000\n",
         bloquerama + "key s\n" + bloqueramaEnd},
        {"Mabo, J at the title", {Game::Mabo, 0, 0, 0, 4}, mabo, Replaced(mabo, "key Esc\n", "key J\nwait 5000\nkey Esc\n")},
        {"Dinamitorio, NUEVO after the board won", {Game::Dinamitorio, 9, 9, 10, 0}, dinamitorio,
         Replaced(dinamitorio, salida, nuevo + "wait 2000\n" + salida)},
    };
    const fs::path home = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The suite's clock deals the board its Dinamitorio script wins.
        const Challenge challenge = ChallengeAt(c.category, {1994, 6, 11, 10, 0, 0});
        const replay::Replay oneGame = PlayFromStart(challenge.start, c.oneGame, "one-game");
        const replay::Replay twoGames = PlayFromStart(challenge.start, c.twoGames, "two-games");
        ASSERT_TRUE(twoGames.returned);
        if (c.category.game == Game::Dinamitorio) {
            ASSERT_EQ(oneGame.claim.outcome, replay::Outcome::Won);
        }
        const std::string refusal = Judge(challenge, replay::Encode(twoGames)).refusal;
        EXPECT_NE(refusal.find("partidas; para el récord cuenta una sola"), std::string::npos) << refusal;

        const std::string dir = FreshGameDir(OwnName("otra-player"));
        for (const char* name : {"Records.Blq", "record.mab", "Config.dat"}) WriteBytes(dir + "/" + name, {'m', 'i', 'o'});
        ASSERT_EQ(chdir(dir.c_str()), 0);
        const std::string carried = games::CaptureCarried(c.category.game);

        // The live program plays the second visit's input through the ranked game.
        std::vector<replay::Replay> heard;
        bool practiceWhenHeard = false;
        replay::RankedGame* ranked = nullptr;
        replay::Recorder recorder([&](const replay::Replay& r) {
            heard.push_back(r);
            practiceWhenHeard = ranked->Practice();
        });
        replay::RankedGame game(&recorder);
        ranked = &game;
        std::string error;
        ASSERT_TRUE(game.Arm(DecodeOrThrow(challenge.start), "reto", error)) << error;
        RecordedHands hands(twoGames);
        Host* before = CurrentHost();
        SetHost(&hands);
        machine::CatchHalts(true);
        machine::Reset();
        RebuildTextTable();
        try {
            machine::GameStarting(c.category.game);
            games::Find(c.category.game)->run();
            machine::GameEnded();
        } catch (const machine::ProgramEnded&) {
            machine::ProgramEnding();
        }
        machine::CatchHalts(false);
        SetHost(before);

        ASSERT_EQ(heard.size(), 1u);
        EXPECT_TRUE(practiceWhenHeard);
        EXPECT_FALSE(game.Playing());
        EXPECT_FALSE(game.Practice());
        const Judged judged = Judge(challenge, replay::Encode(heard[0]));
        EXPECT_EQ(judged.refusal, "");
        EXPECT_EQ(judged.report.games, 1);
        EXPECT_EQ(judged.verdict.result, oneGame.claim);
        EXPECT_EQ(heard[0].claim, oneGame.claim);
        EXPECT_LT(heard[0].durationMicros, twoGames.durationMicros);

        EXPECT_EQ(fs::current_path(), fs::path(dir));
        for (const char* name : {"Records.Blq", "record.mab", "Config.dat"})
            EXPECT_EQ(Slurp(dir + "/" + name), "mio") << name;
        EXPECT_EQ(games::CaptureCarried(c.category.game), carried);
        ASSERT_EQ(chdir(home.c_str()), 0);
    }
}
