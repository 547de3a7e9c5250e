// What plays a replay for the viewer: somewhere the machine can run the game
// without disturbing the session the player left (a process of its own in the
// window), brought to any point of the replay and showing its picture there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame.h"
#include "replay_file.h"

class ReplayEngine {
public:
    virtual ~ReplayEngine() = default;
    // Starts playing replay from its start; false with error set (Spanish) if it cannot.
    virtual bool Open(const replay::Replay& replay, std::string& error) = 0;
    // Plays on to the point to (emulated µs since the start), spending about budget µs of
    // real time at most; gives the point reached: the first frame at or after it, or
    // where it already stood if that is later.
    virtual uint64_t RunTo(uint64_t to, uint64_t budgetMicros) = 0;
    // Goes to the point to, playing again from the start, headless, if it has passed it;
    // gives the point reached, which may still be short of it when getting there takes
    // long (later calls of RunTo take the play on there).
    virtual uint64_t SeekTo(uint64_t to) = 0;
    // The picture at the point reached.
    virtual const frame::Picture& Picture() const = 0;
    // The speaker's changes since the last call: (µs since the start, Hz).
    virtual std::vector<std::pair<uint64_t, int>> TakeSpeakerChanges() = 0;
    // True once the game has ended; why, if the play parted from the recording.
    virtual bool Ended() const = 0;
    // Once ended, the result the game computed in the play (nothing if this engine does not say).
    virtual std::optional<replay::Result> Computed() const { return std::nullopt; }
    virtual void Close() = 0;
    // Plays replay to its end aside, headless, and gives the result the game computed;
    // nothing when that takes longer than budget µs of real time or this engine cannot.
    virtual std::optional<replay::Result> PlayedResult(const replay::Replay& /*replay*/, uint64_t /*budgetMicros*/)
    {
        return std::nullopt;
    }
};
