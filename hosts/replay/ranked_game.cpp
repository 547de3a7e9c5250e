#include "ranked_game.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "console.h"
#include "games.h"
#include "installed_set.h"
#include "key_codes.h"
#include "machine.h"
#include "pacing.h"
#include "player.h"
#include "start_graphics.h"

namespace fs = std::filesystem;

namespace replay {

// A game's letter as the menu reads it.
char MenuLetter(const games::Entry& game) { return char(game.menuKey - 'A' + 'a'); }

bool MenuReadsKeys()
{
    // The launcher's menu alone reads this set, with the mouse: each game's letter, then
    // those of the centre button and Exit.
    static const std::string menuKeys = [] {
        std::string letters;
        for (const games::Listed& game : games::listed) letters += MenuLetter(*game.entry);
        return letters + "se" + char(keys::Esc);
    }();
    const machine::InputWants& wants = machine::CurrentInputWants();
    return wants.kind == InputKind::Mouse && wants.keys == menuKeys;
}

char MenuKey(machine::Game game)
{
    const games::Entry* entry = games::Find(game);
    return entry ? MenuLetter(*entry) : 0;
}

RankedGame::RankedGame(Recorder* next) : next_(next) { machine::SetInputTap(this); }

RankedGame::~RankedGame()
{
    if (machine::CurrentInputTap() == this) machine::SetInputTap(next_);
    RemoveDir();
}

bool RankedGame::Arm(const Replay& start, const std::string& tag, std::string& error)
{
    if (playing_) {
        error = "Ya se está jugando una partida para el récord.";
        return false;
    }
    if (MenuKey(start.claim.game) == 0) {
        error = "El reto no es de ninguno de los tres juegos.";
        return false;
    }
    if (!Playable(start, error)) return false;
    Disarm();
    std::error_code ec;
    const fs::path home = fs::current_path(ec);
    std::string pattern = (fs::temp_directory_path(ec) / "triquel-ranked-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        error = "No se puede preparar el directorio de la partida para el récord.";
        return false;
    }
    dir_ = pattern;
    bool written = true;
    for (std::string_view name : installed::fileNames)
        written = fs::copy_file(home / name, dir_ / name, ec) && written;
    for (const KeptFile& f : start.files) {
        if (!f.present) continue;
        std::ofstream out(dir_ / f.name, std::ios::binary);
        out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
        written = bool(out.flush()) && written;
    }
    if (!written) {
        RemoveDir();
        error = "No se pueden escribir los archivos con los que empieza la partida.";
        return false;
    }
    armed_ = start;
    tag_ = tag;
    return true;
}

void RankedGame::Disarm()
{
    if (playing_) return;
    armed_.reset();
    tag_.clear();
    RemoveDir();
}

void RankedGame::RemoveDir()
{
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    dir_.clear();
}

void RankedGame::GameStarting(machine::Game game)
{
    if (armed_ && !playing_ && game == armed_->claim.game) {
        std::error_code ec;
        home_ = fs::current_path(ec);
        playerCarried_ = games::CaptureCarried(game);
        playerClock_ = machine::CaptureStartState();
        if (!ec && chdir(dir_.c_str()) == 0 && games::RestoreCarried(game, armed_->carried)) {
            playing_ = true;
            practice_ = played_ = marked_ = false;
            StartGraphics();
            machine::RestoreStartState(armed_->start);
            seedsAtStart_ = machine::RandomizeCalls();
            if (onTimeSet) onTimeSet(armed_->start.nowMicros);
        } else {
            // Not playable after all: the player's own game, as the key asked.
            fs::current_path(home_, ec);
            games::RestoreCarried(game, playerCarried_);
            armed_.reset();
            RemoveDir();
        }
    }
    if (next_) next_->GameStarting(game);
}

void RankedGame::EndAtSecondGame()
{
    if (!playing_ || practice_ || !marked_ || machine::RandomizeCalls() - seedsAtStart_ < 2) return;
    practice_ = true;
    if (next_) next_->EndAtMark();
}

void RankedGame::GameEnded()
{
    EndAtSecondGame();
    if (next_) next_->GameEnded();
    if (playing_) PutBack();
}

void RankedGame::ProgramEnding()
{
    EndAtSecondGame();
    if (next_) next_->ProgramEnding();
    if (playing_) PutBack();
}

void RankedGame::PutBack()
{
    const machine::Game game = armed_->claim.game;
    const uint64_t played = pacing::Now() - armed_->start.nowMicros;
    std::error_code ec;
    fs::current_path(home_, ec);
    games::RestoreCarried(game, playerCarried_);
    // The rest of the machine stays as the game left it, as after any game; the
    // clock goes on from the player's own, as long after it as the game lasted.
    machine::StartState now = machine::CaptureStartState();
    now.year = playerClock_.year, now.month = playerClock_.month, now.day = playerClock_.day;
    now.hour = playerClock_.hour, now.minute = playerClock_.minute, now.second = playerClock_.second;
    now.forwardHundredths = playerClock_.forwardHundredths;
    now.nowMicros = playerClock_.nowMicros + played;
    now.nanosOwed = playerClock_.nanosOwed;
    now.pollCostNanos = playerClock_.pollCostNanos;
    now.randSeed = playerClock_.randSeed;
    now.speakerHz = 0;
    machine::RestoreStartState(now);
    playing_ = practice_ = false;
    armed_.reset();
    tag_.clear();
    RemoveDir();
    if (onTimeSet) onTimeSet(now.nowMicros);
}

void RankedGame::KeyPut(uint8_t ch, uint8_t scan)
{
    if (next_) next_->KeyPut(ch, scan);
}
void RankedGame::KeysFlushed()
{
    if (next_) next_->KeysFlushed();
}
void RankedGame::MouseMoved(int x, int y, int buttons)
{
    if (next_) next_->MouseMoved(x, y, buttons);
}
void RankedGame::ClockMovedForward(int64_t hundredths)
{
    if (next_) next_->ClockMovedForward(hundredths);
}
void RankedGame::WaitBegins()
{
    if (next_) next_->WaitBegins();
}
void RankedGame::WaitEnded(uint64_t passed)
{
    if (next_) next_->WaitEnded(passed);
}
void RankedGame::CommandEnded()
{
    if (next_) next_->CommandEnded();
}
void RankedGame::TimePassed(uint64_t now)
{
    EndAtSecondGame();
    if (next_) next_->TimePassed(now);
    // The last point of the first game where it stood over, its result final: where the
    // replay ends if another game follows. Randomize reads the clock before it counts, so
    // that point may be inside the second game's seeding, and the replay still seeds once.
    if (!playing_ || practice_ || machine::RandomizeCalls() - seedsAtStart_ != 1) return;
    if (!games::AwaitsNext(armed_->claim.game)) {
        played_ = true;
    } else if (played_) {
        if (next_) next_->Mark();
        marked_ = true;
    }
}

}  // namespace replay
