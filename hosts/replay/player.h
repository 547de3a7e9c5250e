// Plays a replay headless: a fresh machine set to the replay's start, in a
// directory of its own holding the installed set and the replay's files (so
// nothing of the player's is written), the replay's input fed at its emulated
// microseconds, the result read from the game itself.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "replay_file.h"

namespace replay {

struct PlayOptions {
    // Stops once this much emulated time since the start has passed (seeking).
    uint64_t stopAtMicros = std::numeric_limits<uint64_t>::max();
    // Called at every frame of emulated time with the time since the start (a viewer shows it).
    std::function<void(uint64_t sinceStart)> onFrame;
    // Called at each change of the speaker, with the time since the start.
    std::function<void(uint64_t sinceStart, int hz)> onSpeaker;
};

struct PlayOutcome {
    std::string error;   // could not play at all (Spanish); empty when it played
    bool ended = false;  // the game returned, as it did when recorded
    bool stopped = false;  // stopAtMicros was reached first
    Result result;       // what the game computed
    uint64_t playedMicros = 0;
    // The first point where the play parts from the recording: the emulated
    // microsecond whose screen differs, or where the game did not end; −1 if none.
    int64_t partedAtMicros = -1;
    std::string parted;  // that point in words (Spanish)
};

// True when replay can play here (made on the installed set in the current
// directory); false with error set (Spanish) when not.
bool Playable(const Replay& replay, std::string& error);

// Plays replay with the game directory (the installed set) in the current
// directory; the current host and input tap are put back afterwards.
PlayOutcome Play(const Replay& replay, const PlayOptions& options = {});

// The first field where result parts from claim, in words; empty when they agree.
std::string FirstDifference(const Result& claim, const Result& result);

}  // namespace replay
