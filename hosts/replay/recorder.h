// The recorder at the machine's input boundary: every host records through it
// without code of its own. It keeps a game's input in memory while the game
// runs and hands the whole replay to the host's keeper when the game ends.
#pragma once

#include <functional>

#include "replay_file.h"

namespace replay {

class Recorder : public machine::InputTap {
public:
    using Keeper = std::function<void(const Replay&)>;
    // Listens to the machine from now on; keeper gets each finished replay.
    explicit Recorder(Keeper keeper);
    ~Recorder() override;
    // True between a game's start and its end.
    bool Recording() const { return recording_; }
    // Ends the game being recorded as it stands (the program ends inside it).
    void EndNow();
    // Notes the recording as it stands now (its input, screens, length and result) as the
    // point EndAtMark ends it at.
    void Mark();
    // Ends the game being recorded at the last Mark (its start, if none), as though the
    // program had ended there: what came after it is not in the replay.
    void EndAtMark();

    void GameStarting(machine::Game game) override;
    void GameEnded() override;
    void KeyPut(uint8_t ch, uint8_t scan) override;
    void KeysFlushed() override;
    void MouseMoved(int x, int y, int buttons) override;
    void ClockMovedForward(int64_t hundredths) override;
    void WaitBegins() override;
    void WaitEnded(uint64_t passed) override;
    void CommandEnded() override;
    void TimePassed(uint64_t now) override;
    void ProgramEnding() override { EndNow(); }

private:
    struct Point {
        uint64_t micros = 0;
        std::size_t events = 0, sums = 0;
        Result claim;
        bool won = false;
    };
    void Add(EventKind kind, int a = 0, int b = 0, int c = 0);
    // Hands the replay on with its claim and length, and whether it made the table.
    void Finish(const Result& claim, uint64_t micros, bool won);

    Keeper keeper_;
    bool recording_ = false;
    bool inWait_ = false;
    bool wonBefore_ = false, wonInVisit_ = false;
    uint64_t startMicros_ = 0;
    uint64_t nextSum_ = 0;
    Replay replay_;
    Point mark_;
};

// The files the games keep, read from the current directory now.
std::vector<KeptFile> ReadKeptFiles();
// The bytes of the file game keeps, among files; null when it was not there.
const std::string* KeptBytes(const std::vector<KeptFile>& files, machine::Game game);

}  // namespace replay
