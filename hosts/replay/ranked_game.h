// A ranked game in the live program. The host arms it with the start a record
// server issued, then puts the game's menu key into the machine once the menu
// reads keys (MenuReadsKeys), as a player's press would. When the launcher calls
// that game's entry, the machine takes the issued start in a directory of the
// ranked game's own (the installed set and the issued score files), so the
// recorder behind it records a replay whose start is the issued one byte for
// byte, and the player's own score files are neither read nor written. When the
// game ends the player's state is put back: the game's carried state of the
// local visits, the clock the menu sees (gone on by the game's length), the
// current directory. When the visit goes on to a second game (the answer "S" to
// "¿Otra?", a new board), the replay ends where the ranked game stood over last,
// before the second was dealt, and is handed on then; the rest of the visit is
// practice in the ranked game's directory, neither recorded nor kept, and the
// player's state comes back when the visit ends. Unarmed it passes every call on
// and changes nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "input_tap.h"
#include "recorder.h"
#include "replay_file.h"

namespace replay {

// True while the launcher's menu waits for a key or a click (its own set of keys).
bool MenuReadsKeys();
// The menu's key for a game: 'b', 'm' or 'd'; 0 for none.
char MenuKey(machine::Game game);

class RankedGame : public machine::InputTap {
public:
    // Stands in front of next (the recorder), which hears every call as it did,
    // and makes itself the machine's listener.
    explicit RankedGame(Recorder* next);
    ~RankedGame() override;

    // Emulated time was set to nowMicros (the issued start taken, or the player's time
    // put back): the host's pacing and sound go on from there.
    std::function<void(uint64_t nowMicros)> onTimeSet;

    // Prepares the ranked game from start (installed set checked, its directory made
    // from the installed set in the current directory); tag is the host's own (the
    // challenge's id). False with error set (Spanish) when it cannot be played here.
    bool Arm(const Replay& start, const std::string& tag, std::string& error);
    // Drops an armed game not yet started.
    void Disarm();
    // Armed and not yet started.
    bool Armed() const { return armed_.has_value() && !playing_; }
    machine::Game ArmedGame() const { return armed_ ? armed_->claim.game : machine::Game::None; }
    // True from the ranked game's start to its end, including while the recorder
    // hands its replay on: the keeper asks this to tell a ranked replay from another.
    bool Playing() const { return playing_; }
    // True once the ranked game's replay ended where the visit went on to another game,
    // until the visit ends: what is played meanwhile is practice.
    bool Practice() const { return practice_; }
    const std::string& Tag() const { return tag_; }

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
    void ProgramEnding() override;

private:
    // Once the visit has dealt a second game: the replay ended at the last point where the
    // ranked game stood over, if it ever did (if not, the visit is recorded whole).
    void EndAtSecondGame();
    // The player's directory, carried state and clock back; the ranked directory gone.
    void PutBack();
    void RemoveDir();

    Recorder* next_;
    std::optional<Replay> armed_;
    std::string tag_;
    bool playing_ = false;
    bool practice_ = false;
    uint64_t seedsAtStart_ = 0;
    bool played_ = false;  // seen in play since it was dealt
    bool marked_ = false;  // the recorder holds a point where it stood over
    std::filesystem::path dir_, home_;
    std::string playerCarried_;
    machine::StartState playerClock_;
};

}  // namespace replay
