// What the verification tests share: the installed set, challenges issued from
// it, games played from an issued start by the script driver, and judging.
#pragma once

#include <cstdint>
#include <string>

#include "category.h"
#include "challenge.h"
#include "confined.h"
#include "judge.h"
#include "replay_file.h"

namespace verify_test {

using namespace records::verify;

// A scratch directory's name of the running test's own (ctest runs the tests side by side).
std::string OwnName(const std::string& what);

// The installed set the build makes, in a directory of its own (read once).
const InstalledSet& Installed();
// The confinement the tests play in: the verifier program the build made, on Installed().
Confinement TestConfinement();

std::string Slurp(const std::string& path);
replay::Replay DecodeOrThrow(const std::string& bytes);

// One of the suite's replays (tests/replays/NAME.trq) and its script, without the menu's
// key that chose the game (the game starts from an issued start instead).
replay::Replay SuiteReplay(const std::string& name);
std::string SuiteScriptFromTheGame(const std::string& name);

// Plays script through the script driver from the start in startBytes, in a fresh game
// directory of the test's own named after name, and gives the replay it recorded.
replay::Replay PlayFromStart(const std::string& startBytes, const std::string& script, const std::string& name);

// A challenge for category at clock, issued lengthAgoMicros before the submission time.
Challenge ChallengeAt(const Category& category, const StartClock& clock);

// The whole judgement of bytes against challenge: before the play, then the confined play.
struct Judged {
    std::string refusal;  // empty when accepted
    Verdict verdict;
    PlayReport report;
};
// Submitted elapsedMicros after the issue (by default the replay's length plus a second).
Judged Judge(const Challenge& challenge, const std::string& bytes, int64_t elapsedMicros = -1,
             uint64_t lateAfterMicros = 600'000'000);

}  // namespace verify_test
