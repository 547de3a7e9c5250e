/*
 * Loads a replay, plays it again and prints the result the game computed, not the one claimed.
 * Failures to load or play go to err and give 2 before anything reaches out. The verdict joins two
 * checks, on the play itself and on the final result.
 */
#include "verify.h"

#include "player.h"
#include "replay_shelf.h"

namespace replay {

int VerifyReplayFile(const std::string& path, std::FILE* out, std::FILE* err)
{
    std::string error;
    const std::optional<Replay> replay = LoadReplay(path, error);
    if (!replay) {
        std::fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    const PlayOutcome outcome = Play(*replay);
    if (!outcome.error.empty()) {
        std::fprintf(err, "%s\n", outcome.error.c_str());
        return 2;
    }
    for (const std::string& line : DescribeResult(outcome.result)) std::fprintf(out, "%s\n", line.c_str());
    const std::string field = FirstDifference(replay->claim, outcome.result);
    // Negative means the play never parted; 0 is already a parting.
    if (outcome.partedAtMicros < 0 && field.empty()) {
        std::fprintf(out, "coincide con lo que dice la repetición\n");
        return 0;
    }
    std::fprintf(out, "NO coincide con lo que dice la repetición\n");
    if (outcome.partedAtMicros >= 0) std::fprintf(out, "primera diferencia %s\n", outcome.parted.c_str());
    if (!field.empty()) std::fprintf(out, "resultado distinto en %s\n", field.c_str());
    return 1;
}

}  // namespace replay
