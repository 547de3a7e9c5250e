// The replay engine of a native host: the game plays in a child process forked
// from the program, so the session the player left stands untouched in the
// parent; the child sends its picture through shared memory and waits at the
// point asked for. Going back means a new child that plays up to there headless.
#pragma once

#include <sys/types.h>

#include <string>

#include "replay_engine.h"

class ForkEngine : public ReplayEngine {
public:
    ~ForkEngine() override { Close(); }
    bool Open(const replay::Replay& replay, std::string& error) override;
    uint64_t RunTo(uint64_t to, uint64_t budgetMicros) override;
    uint64_t SeekTo(uint64_t to) override;
    const frame::Picture& Picture() const override { return picture_; }
    std::vector<std::pair<uint64_t, int>> TakeSpeakerChanges() override;
    bool Ended() const override { return ended_; }
    std::optional<replay::Result> Computed() const override { return computed_; }
    void Close() override;
    std::optional<replay::Result> PlayedResult(const replay::Replay& replay, uint64_t budgetMicros) override;

private:
    bool Spawn();
    // Kills the child and removes the temporary directory it played in.
    void EndChild();
    // Reads the child's answer to the point asked for (stale: one no longer wanted);
    // false when the child is gone or the play ended there.
    bool TakeAnswer(bool stale);
    // Asks the child for the point to (if not asked already) with budget for the child, and
    // takes its answer if it comes within waitMicros; gives the point reached.
    uint64_t Ask(uint64_t to, uint64_t budgetMicros, uint64_t waitMicros);
    // True once the child's answer can be read, waiting up to waitMicros for it.
    bool Answered(uint64_t waitMicros) const;

    replay::Replay replay_;
    pid_t child_ = -1;
    std::string scratch_;
    bool asked_ = false;  // a point asked for, its answer not yet taken
    int toChild_ = -1, fromChild_ = -1;
    uint8_t* shared_ = nullptr;
    uint64_t position_ = 0;
    bool ended_ = false;
    frame::Picture picture_;
    std::optional<replay::Result> computed_;
    std::vector<std::pair<uint64_t, int>> speaker_;
};
