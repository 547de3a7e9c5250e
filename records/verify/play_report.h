// What the verifier's own play of a replay computed, and its one-line JSON form,
// which the confined child writes on its standard output and the server reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "replay_file.h"

namespace records::verify {

struct PlayReport {
    std::string error;       // the replay could not be played at all (Spanish); empty when it played
    // With error: the play was stopped by its own CPU or wall-clock limit, or ran out of
    // its memory, so playing it again would only stop it again (set by the caller; a kill
    // from outside leaves it false).
    bool pastLimit = false;
    // The child ran out of the memory it is given, and said so before it ended.
    bool outOfMemory = false;
    replay::Result result;   // what the game computed (the last game of the visit)
    bool ended = false;      // the play reached the game's return or the program's end, as recorded
    bool gameOver = false;   // at that end the last game was over (lost, won, or its table reached)
    uint64_t playedMicros = 0;
    int64_t partedAtMicros = -1;  // where the play parts from the recording; −1 if nowhere
    std::string parted;           // that point in words (Spanish)
    int games = 0;                // games begun in the visit (boards dealt, for Dinamitorio)
    int processor = 0;            // Mabo's processor answer in the play (2, 3, 4), else 0
    // What the play used: the child's own count, or the caller's of the child when larger
    // (CPU); the child's own peak when it answered (the caller's counts the child's
    // guardian, a copy of the caller).
    uint64_t cpuMicros = 0;
    uint64_t peakKilobytes = 0;
    bool operator==(const PlayReport&) const = default;
};

// What a play that ran out of its memory is refused with.
inline constexpr const char* OutOfMemoryError = "La repetición pidió más memoria de la que se le da y se detuvo.";

// Plays replay here (the installed set in the current directory) and says what it computed.
PlayReport PlayAndReport(const replay::Replay& replay);

// One line of JSON, without the newline.
std::string ReportToJson(const PlayReport& report);
// The report in a line of JSON; nothing when the text is not one (any fault).
std::optional<PlayReport> ReportFromJson(std::string_view text);

}  // namespace records::verify
