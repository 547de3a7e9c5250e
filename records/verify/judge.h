// Judging a ranked submission against the challenge it answers: first what can
// be known from the file alone (JudgeBeforePlay), then what the verifier's own
// play computed (JudgeAfterPlay). Every refusal is one Spanish sentence. The
// result stored is always the play's, never the file's claim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "category.h"
#include "play_report.h"
#include "replay_file.h"

namespace records::verify {

// How much a replay's length may exceed the real time between issue and submission.
// A paced host compares emulated time with real time once a frame and then sleeps off
// any lead, except that it lets emulated time lead by up to a frame while input waits
// and never sleeps less than a millisecond: at the game's end emulated time can be up
// to two frames and a millisecond ahead of the real time it took, never more.
constexpr uint64_t PaceSlackMicros = 2 * 16667 + 1000;

struct Challenge {
    Category category;
    std::string start;        // the bytes IssueStartBytes gave
    int64_t issuedAtMicros = 0;  // real time of the issue, µs (any epoch, the same as the submission's)
};

struct Timing {
    int64_t submittedAtMicros = 0;    // real time the submission arrived, same epoch as the issue
    // How long after the issue, beyond its own length, a submission may arrive (the server's bound).
    uint64_t lateAfterMicros = 3600ull * 1000000;
};

struct StaticVerdict {
    std::string refusal;                 // empty: play it; otherwise why not (Spanish)
    std::optional<replay::Replay> replay;  // the decoded submission when it decoded
};

// Decodes the submission strictly and refuses one that is not of this format,
// behaviour version or installed set (identity), is of another game, does not start
// byte for byte where the challenge did (clock, score files, carried state, machine),
// is longer than the real time since the issue (with PaceSlackMicros), or arrived
// later than lateAfterMicros after its own length.
StaticVerdict JudgeBeforePlay(const Challenge& challenge, std::string_view submission, const Timing& timing,
                              uint64_t installedSet);

struct Verdict {
    bool accepted = false;
    std::string refusal;        // why not (Spanish); empty when accepted
    replay::Result result;      // the play's result (what is stored)
    std::string claimDiffers;   // the first field where the file's claim parts from it; empty if none
};

// Refuses a play that could not run, parted from the recording, did not end where it
// was recorded, ended the program inside a game not yet over, held no game or more than one,
// or played another category (Mabo's answer, Dinamitorio's board); otherwise accepts
// with the play's result and notes whether the claim agrees.
Verdict JudgeAfterPlay(const Challenge& challenge, const replay::Replay& submitted, const PlayReport& played);

}  // namespace records::verify
