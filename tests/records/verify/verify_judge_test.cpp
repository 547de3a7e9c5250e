// Judging ranked submissions: real games played from issued starts are accepted
// with the verifier's own result; every forged or bad one is refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "game_carry.h"
#include "player.h"
#include "script_run.h"
#include "verify_fixture.h"

using namespace verify_test;
using machine::Game;

namespace {

const StartClock SuiteClock{1994, 6, 11, 10, 0, 0};

struct Rebuilt {
    Challenge challenge;
    replay::Replay played;
    std::string bytes;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + from);
    return text.replace(at, from.size(), to);
}

// The suite's scripts from the game's entry on, played from an issued start. Mabo's game
// plays as in the suite, but its points do not enter the table as shipped, so no name is
// asked. Bloquerama's script was written for the pieces of a game started 100 ms sooner,
// which the issued start cannot deal: there a game without keys fills the well instead.
std::string ScriptFor(const std::string& name)
{
    if (name == "bloquerama")
        return "wait 400\ntype Eva\nwait 300\nkey Enter\nwait 400000\nkey Space\nwait 1000\nkey n\nwait 1000\n";
    std::string script = SuiteScriptFromTheGame(name);
    if (name == "mabo")
        script = Replaced(script, "until text \"Introduce tu nombre\" 300000\ntype Ana\nkey Enter\n", "wait 120000\n");
    return script;
}

// A game played by script from a challenge issued at the suite's clock.
const Rebuilt& RebuiltGame(const std::string& name, const Category& category)
{
    static std::map<std::string, Rebuilt> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    Rebuilt r;
    r.challenge = ChallengeAt(category, SuiteClock);
    r.played = PlayFromStart(r.challenge.start, ScriptFor(name), "rebuilt-" + name);
    r.bytes = replay::Encode(r.played);
    return made.emplace(name, std::move(r)).first->second;
}

const Category BloqueramaCategory{Game::Bloquerama, 0, 0, 0, 0};
const Category MaboCategory{Game::Mabo, 0, 0, 0, 4};
const Category SmallBoard{Game::Dinamitorio, 9, 9, 10, 0};

}  // namespace

TEST(RecordJudge, TheSuitesGamesPlayedFromChallengesAreAcceptedWithTheVerifiersResult)
{
    for (const auto& [name, category] : {std::pair{"bloquerama", BloqueramaCategory}, std::pair{"mabo", MaboCategory},
                                         std::pair{"dinamitorio", SmallBoard}}) {
        SCOPED_TRACE(name);
        const Rebuilt& game = RebuiltGame(name, category);
        const Judged judged = Judge(game.challenge, game.bytes);
        EXPECT_EQ(judged.refusal, "");
        EXPECT_TRUE(judged.verdict.accepted);
        EXPECT_EQ(judged.verdict.result, game.played.claim);
        EXPECT_EQ(judged.verdict.claimDiffers, "");
        EXPECT_EQ(judged.report.games, 1);
        for (const std::string& line : replay::DescribeResult(judged.verdict.result)) std::printf("  %s\n", line.c_str());
    }
    // The suite's board and balls, dealt by the same clock at the same moment, play again.
    EXPECT_EQ(RebuiltGame("dinamitorio", SmallBoard).played.claim, SuiteReplay("dinamitorio").claim);
    EXPECT_EQ(RebuiltGame("mabo", MaboCategory).played.claim.points, SuiteReplay("mabo").claim.points);
}

namespace {

std::string Edited(const replay::Replay& original, const std::function<void(replay::Replay&)>& edit)
{
    replay::Replay r = original;
    edit(r);
    return replay::Encode(r);
}

// A Dinamitorio game from the small board's challenge, played by script from its start.
replay::Replay PlayedOnTheSmallBoard(const std::string& script, const std::string& name)
{
    return PlayFromStart(RebuiltGame("dinamitorio", SmallBoard).challenge.start, script, name);
}

}  // namespace

TEST(RecordJudge, ForgedAndBadSubmissionsAreRefusedWithTheirReason)
{
    const Rebuilt& won = RebuiltGame("dinamitorio", SmallBoard);
    const Rebuilt& blocks = RebuiltGame("bloquerama", BloqueramaCategory);
    const Rebuilt& balls = RebuiltGame("mabo", MaboCategory);
    const int64_t length = int64_t(won.played.durationMicros);
    const uint64_t late = 60'000'000;

    // The state Bloquerama keeps after a visit (its next piece, its colours, its well).
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(Installed().dir);
    const replay::PlayOutcome visited = replay::Play(blocks.played);
    std::filesystem::current_path(here);
    ASSERT_EQ(visited.error, "");
    const std::string secondVisit = replay::CaptureCarried(Game::Bloquerama);
    ASSERT_NE(secondVisit, blocks.played.carried);

    // Bloquerama's suite script played 100 ms later than it was written for: its pieces fill
    // the well soon, and the keys meant for them answer "¿Otra?" with a second game.
    std::string twoGamesScript = SuiteScriptFromTheGame("bloquerama");
    twoGamesScript.replace(0, std::string("wait 200").size(), "wait 300");
    const replay::Replay twoGames =
        PlayFromStart(blocks.challenge.start, twoGamesScript, "two-games");
    // NUEVO pressed once: a second board, dealt at a moment of the player's choosing.
    const replay::Replay newBoard = PlayedOnTheSmallBoard(
        "wait 300\nuntil pointer\nmouse 560 115 0\nwait 100\nmouse 560 115 1\nwait 100\nmouse 560 115 0\nwait 300\n"
        "mouse 560 440 0\nwait 100\nmouse 560 440 1\nwait 100\nmouse 560 440 0\nwait 500\n",
        "new-board");
    // The program ended (the window closed) with the board still in play.
    const replay::Replay unfinished = PlayedOnTheSmallBoard("wait 3000\n", "unfinished");

    const Challenge otherClock = ChallengeAt(SmallBoard, {1994, 6, 11, 10, 0, 1});
    const Challenge blocksAtTheSameClock = ChallengeAt(BloqueramaCategory, SuiteClock);
    const Challenge otherAnswer = ChallengeAt({Game::Mabo, 0, 0, 0, 3}, SuiteClock);

    struct Case {
        const char* what;
        const Challenge& challenge;
        std::string bytes;
        const char* refusal;  // a word of the reason; nullptr: accepted
        int64_t elapsed = -1;
    };
    const Case cases[] = {
        {"an edited claim", won.challenge, Edited(won.played, [](auto& r) { r.claim.seconds = 3; }), nullptr},
        {"an edited input", blocks.challenge,
         Edited(blocks.played, [](auto& r) { for (auto& e : r.events) if (e.kind == replay::EventKind::Key && e.a == 'E') e.a = 'X'; }),
         "no se reproduce"},
        {"events after the recorded end cut off", won.challenge,
         Edited(won.played, [](auto& r) { r.events.resize(r.events.size() - 3); }), "no se reproduce"},
        {"another challenge's start", otherClock, won.bytes, "hora"},
        {"an edited clock", won.challenge, Edited(won.played, [](auto& r) { r.start.hour = 11; }), "hora"},
        {"emulated time edited at the start", won.challenge, Edited(won.played, [](auto& r) { r.start.nowMicros += 10000; }), "hora"},
        {"edited score files", blocks.challenge,
         Edited(blocks.played, [](auto& r) { r.files[0].bytes[20] ^= 1; }), "tablas de récords"},
        {"a settings file of another board", won.challenge,
         Edited(won.played, [](auto& r) { r.files[2].bytes[4] = 9; }), "configuración"},
        {"carried state", blocks.challenge, Edited(blocks.played, [&](auto& r) { r.carried = secondVisit; }),
         "visita anterior"},
        {"another machine state", won.challenge, Edited(won.played, [](auto& r) { r.start.mouseX = 100; }),
         "estado de la máquina"},
        {"faster than real time", won.challenge, won.bytes, "tiempo real", length - int64_t(PaceSlackMicros) - 1},
        {"as fast as a paced host can be", won.challenge, won.bytes, nullptr, length - int64_t(PaceSlackMicros)},
        {"late", won.challenge, won.bytes, "tarde", length + int64_t(late) + 1},
        {"just in time", won.challenge, won.bytes, nullptr, length + int64_t(late)},
        {"two games in one", blocks.challenge, replay::Encode(twoGames), "2 partidas"},
        {"a second board", won.challenge, replay::Encode(newBoard), "partidas;"},
        {"a game still in play at the end", won.challenge, replay::Encode(unfinished), "todavía en juego"},
        {"another game than the challenge's", blocksAtTheSameClock, won.bytes, "es de Dinamitorio"},
        {"another processor answer", otherAnswer, balls.bytes, "procesador"},
        {"another behaviour version", won.challenge, Edited(won.played, [](auto& r) { r.behaviourVersion += 1; }),
         "comportamiento"},
        {"another format", won.challenge, Edited(won.played, [](auto& r) { r.formatVersion += 1; }), "formato"},
        {"another installed set", won.challenge, Edited(won.played, [](auto& r) { r.installedSet ^= 1; }),
         "archivos instalados"},
        {"a cut file", won.challenge, won.bytes.substr(0, won.bytes.size() - 1), ""},
        {"no replay at all", won.challenge, "{\"points\": 99999}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Judged judged = Judge(c.challenge, c.bytes, c.elapsed, late);
        if (!c.refusal) {
            EXPECT_EQ(judged.refusal, "");
            EXPECT_TRUE(judged.verdict.accepted);
            // What is stored is the play's own result, whatever the file says.
            EXPECT_EQ(judged.verdict.result, won.played.claim);
        } else {
            EXPECT_FALSE(judged.verdict.accepted);
            EXPECT_NE(judged.refusal, "");
            EXPECT_NE(judged.refusal.find(c.refusal), std::string::npos) << judged.refusal;
        }
    }
    const Judged claimed = Judge(won.challenge, cases[0].bytes);
    EXPECT_NE(claimed.verdict.claimDiffers.find("tiempo"), std::string::npos) << claimed.verdict.claimDiffers;
}
