#include "recorder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "games.h"
#include "pacing.h"

#ifndef TRIQUEL_VERSION
#define TRIQUEL_VERSION "?"
#endif

namespace replay {

std::vector<KeptFile> ReadKeptFiles()
{
    std::vector<KeptFile> files;
    for (const std::string& name : games::KeptFiles()) {
        KeptFile f;
        f.name = name;
        std::ifstream in(name, std::ios::binary);
        f.present = bool(in);
        if (in) f.bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (f.bytes.size() > MaxKeptFileBytes) f.bytes.resize(MaxKeptFileBytes);
        files.push_back(std::move(f));
    }
    return files;
}

const std::string* KeptBytes(const std::vector<KeptFile>& files, machine::Game game)
{
    const games::Entry* entry = games::Find(game);
    if (!entry || !entry->keptFile) return nullptr;
    for (const KeptFile& f : files)
        if (f.name == entry->keptFile) return f.present ? &f.bytes : nullptr;
    return nullptr;
}

Recorder::Recorder(Keeper keeper) : keeper_(std::move(keeper)) { machine::SetInputTap(this); }

Recorder::~Recorder()
{
    if (machine::CurrentInputTap() == this) machine::SetInputTap(nullptr);
}

void Recorder::GameStarting(machine::Game game)
{
    replay_ = Replay{};
    replay_.programVersion = TRIQUEL_VERSION;
    replay_.installedSet = InstalledSetIdentity();
    replay_.start = machine::CaptureStartState();
    replay_.files = ReadKeptFiles();
    replay_.carried = games::CaptureCarried(game);
    replay_.claim.game = game;
    replay_.events.reserve(4096);
    replay_.screenSums.reserve(1024);
    startMicros_ = replay_.start.nowMicros;
    nextSum_ = startMicros_ + 1000000;
    inWait_ = false;
    wonBefore_ = games::BoardWon(game);
    wonInVisit_ = false;
    mark_ = {0, 0, 0, games::ReadResult(game, KeptBytes(replay_.files, game)), false};
    recording_ = true;
}

void Recorder::GameEnded()
{
    if (!recording_) return;
    const machine::Game game = replay_.claim.game;
    Finish(games::ReadResult(game, KeptBytes(replay_.files, game)), pacing::Now() - startMicros_, wonInVisit_);
}

void Recorder::EndNow()
{
    if (!recording_) return;
    replay_.returned = false;
    GameEnded();
}

void Recorder::Mark()
{
    if (!recording_) return;
    const machine::Game game = replay_.claim.game;
    mark_ = {pacing::Now() - startMicros_, replay_.events.size(), replay_.screenSums.size(),
             games::ReadResult(game, KeptBytes(replay_.files, game)), wonInVisit_};
}

void Recorder::EndAtMark()
{
    if (!recording_) return;
    replay_.returned = false;
    replay_.events.resize(mark_.events);
    replay_.screenSums.resize(mark_.sums);
    const Point mark = mark_;
    Finish(mark.claim, mark.micros, mark.won);
}

void Recorder::Finish(const Result& claim, uint64_t micros, bool won)
{
    recording_ = false;
    const machine::Game game = replay_.claim.game;
    const std::vector<KeptFile> now = ReadKeptFiles();
    replay_.claim = claim;
    // A record of any game of the visit keeps the visit, not only one of its last game.
    replay_.madeTable = games::MadeTheTable(game, KeptBytes(replay_.files, game), KeptBytes(now, game)) || won;
    replay_.durationMicros = micros;
    if (keeper_) keeper_(replay_);
    replay_ = Replay{};
}

void Recorder::Add(EventKind kind, int a, int b, int c)
{
    if (!recording_) return;
    Event e;
    e.micros = pacing::Now() - startMicros_;
    e.kind = kind;
    e.duringWait = inWait_;
    e.a = a, e.b = b, e.c = c;
    replay_.events.push_back(e);
}

void Recorder::KeyPut(uint8_t ch, uint8_t scan) { Add(EventKind::Key, ch, scan); }
void Recorder::KeysFlushed() { Add(EventKind::Flush); }

void Recorder::MouseMoved(int x, int y, int buttons) { Add(EventKind::Mouse, x, y, buttons); }

void Recorder::ClockMovedForward(int64_t hundredths) { Add(EventKind::ClockForward, int(hundredths)); }
void Recorder::WaitBegins() { inWait_ = true; }

void Recorder::WaitEnded(uint64_t passed)
{
    Add(EventKind::Wait, int(passed));
    inWait_ = false;
}

void Recorder::CommandEnded() { Add(EventKind::CommandEnd); }

void Recorder::TimePassed(uint64_t now)
{
    if (!recording_) return;
    // A board won, even if the visit deals a new one after it (the board carried in may be won).
    const bool won = games::BoardWon(replay_.claim.game);
    wonInVisit_ = wonInVisit_ || (won && !wonBefore_);
    wonBefore_ = won;
    if (now < nextSum_) return;
    replay_.screenSums.push_back(ScreenSum());
    nextSum_ += 1000000;
    // A long stretch passed in one step (a wait) gives one sum for each second it crossed.
    while (nextSum_ <= now) {
        replay_.screenSums.push_back(replay_.screenSums.back());
        nextSum_ += 1000000;
    }
}

}  // namespace replay
