// A seeded random player: a host that presses keys and moves and clicks the
// mouse at random moments of emulated time while a game's entry runs. After
// a visit's time is up it keeps offering the game's ways out until the entry
// returns.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host.h"

namespace robust {

// One thing a player does: a key, a mouse move or button change, or a visit
// to the command prompt (its key, then EXIT).
struct Move {
    enum Kind { Key, Extended, Mouse, CommandPrompt } kind;
    uint8_t code = 0;               // the character, the scan code of an extended key, or the key that
                                    // opens the command prompt (0: none, just the EXIT line)
    int x = 0, y = 0, buttons = 0;  // Mouse
    // Mouse with buttons held: let go after this long, at (releaseX, releaseY).
    int holdMs = 0, releaseX = 0, releaseY = 0;
};

// What the player does in one game: weighted moves while playing, and the
// moves that leave the game from any of its screens, tried in turn.
struct PlayStyle {
    std::function<Move(std::mt19937&)> play;
    std::vector<Move> leave;
};

// Thrown when a visit does not end within its time after the player asked to leave.
struct VisitStuck {
    uint64_t micros;
};

class RandomPlayer : public Host {
public:
    RandomPlayer(uint32_t seed, PlayStyle style) : random_(seed), style_(std::move(style)) {}

    // A new visit starts now and may go on for visitMicros before the player leaves.
    void StartVisit(uint64_t now, uint64_t visitMicros);

    void Advance(uint64_t now) override;
    void SpeakerChanged(uint64_t, int) override {}
    void Shutdown() override {}

    uint64_t MovesMade() const { return moves_; }

private:
    void Make(const Move& move);
    uint64_t NextGap();

    std::mt19937 random_;
    PlayStyle style_;
    uint64_t next_ = 0;
    uint64_t leaveAt_ = 0;
    std::size_t leaveStep_ = 0;
    uint64_t moves_ = 0;
    uint64_t releaseAt_ = 0;
    int releaseX_ = 0, releaseY_ = 0;
    bool releasePending_ = false;
};

// The three games' players.
PlayStyle BloqueramaStyle();
PlayStyle MaboStyle();
PlayStyle DinamitorioStyle();

}  // namespace robust
