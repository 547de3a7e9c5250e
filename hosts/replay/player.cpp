#include "player.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command_line.h"
#include "games.h"
#include "host.h"
#include "installed_set.h"
#include "keyboard.h"
#include "machine.h"
#include "machine_parts.h"
#include "pacing.h"
#include "recorder.h"
#include "screen_state.h"
#include "start_graphics.h"
#include "text_table.h"
#include "textscreen.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

// How long past the recorded end a game that has not ended may run before the play gives up.
constexpr uint64_t OverrunMicros = 30'000'000;

// Thrown by Advance to unwind the game from wherever it is, and caught in Play. It carries
// nothing: the host's flags tell why.
struct Stop {};

class PlayerHost;
// The host of the play under way, for StandInForCommand, which is a plain function and has no
// other way to reach it. Null outside a play.
PlayerHost* playing = nullptr;

class PlayerHost : public Host {
public:
    PlayerHost(const Replay& replay, const PlayOptions& options)
        : replay_(replay), options_(options), start_(replay.start.nowMicros)
    {
    }

    void Advance(uint64_t now) override
    {
        const uint64_t since = now - start_;
        played_ = since;
        // A point asked for shows the machine as it stood there, before the input of that moment.
        if (since >= options_.stopAtMicros) {
            stopped_ = true;
            throw Stop{};
        }
        // A command's end is the stand-in's to take: it stops the waits it plays.
        while (next_ < replay_.events.size() && !replay_.events[next_].duringWait &&
               replay_.events[next_].kind != EventKind::CommandEnd && replay_.events[next_].micros <= since)
            Apply(replay_.events[next_++]);
        CheckSums(since);
        if (since >= nextFrame_) {
            nextFrame_ = since - since % machine::FrameMicros + machine::FrameMicros;
            if (options_.onFrame) options_.onFrame(since);
        }
        if (!replay_.returned && since >= replay_.durationMicros) {
            // Recorded up to the program's end inside the game: that is its end here too.
            ended_ = true;
            throw Stop{};
        }
        if (since > replay_.durationMicros + OverrunMicros) {
            Part(replay_.durationMicros, "la partida no termina donde termina la grabación");
            throw Stop{};
        }
    }

    void SpeakerChanged(uint64_t now, int hz) override
    {
        if (options_.onSpeaker) options_.onSpeaker(now - start_, hz);
    }

    // Applies the input due within the wait, then answers with the length recorded for it. Where
    // the recording has no wait, the play is marked as parted and one frame is given.
    uint64_t AwaitReadable(int /*fd*/, uint64_t now) override
    {
        const uint64_t since = now - start_;
        while (next_ < replay_.events.size() && replay_.events[next_].duringWait &&
               replay_.events[next_].kind != EventKind::Wait && replay_.events[next_].micros <= since)
            Apply(replay_.events[next_++]);
        if (NextIsWait()) return uint64_t(replay_.events[next_++].a);
        Part(since, "la partida espera una orden donde la grabación no");
        return machine::FrameMicros;
    }

    void Shutdown() override {}

    // The next of the input is a wait on a command (the stand-in of a command runs them).
    bool NextIsWait() const
    {
        return next_ < replay_.events.size() && replay_.events[next_].duringWait;
    }
    // After the stand-in's last wait: the command's end as recorded, or the play parts.
    // A replay of the first layout marks no end: its command ended at its last wait.
    void CommandStoodIn(uint64_t now)
    {
        textUnsure_ = true;
        if (replay_.formatVersion < 2) return;
        if (next_ < replay_.events.size() && replay_.events[next_].kind == EventKind::CommandEnd) ++next_;
        else if (next_ < replay_.events.size()) Part(now - start_, "la orden termina donde la grabación no");
    }

    void Part(uint64_t at, const std::string& why)
    {
        // Only the first call counts, since later differences may just follow from it.
        if (partedAt_ >= 0) return;
        partedAt_ = int64_t(at);
        char when[64];
        // The microseconds are padded to six digits: 12034567 becomes "12,034567 s".
        std::snprintf(when, sizeof when, "%llu,%06llu s", (unsigned long long)(at / 1000000),
                      (unsigned long long)(at % 1000000));
        parted_ = std::string("a los ") + when + ": " + why;
    }

    bool stopped_ = false;
    bool ended_ = false;
    uint64_t played_ = 0;
    int64_t partedAt_ = -1;
    std::string parted_;

private:
    void Apply(const Event& e)
    {
        switch (e.kind) {
        case EventKind::Key: machine::PressKey(uint8_t(e.a), uint8_t(e.b)); break;
        case EventKind::Flush: machine::FlushKeys(); break;
        case EventKind::Mouse: machine::MoveMouse(e.a, e.b, e.c); break;
        case EventKind::ClockForward: machine::MoveClockForward(e.a); break;
        case EventKind::Wait:
        case EventKind::CommandEnd: break;
        }
    }

    void CheckSums(uint64_t since)
    {
        // Sum 0 belongs to the end of the first second, so it is due at 1000000 and sum n at (n +
        // 1) * 1000000.
        while (nextSum_ < replay_.screenSums.size() && since >= (nextSum_ + 1) * 1000000) {
            // A shell-out's text screen is not compared: its prompt names the directory the game
            // was recorded in (C:\TRIQUEL> here), and after a command that did not run the
            // screen lacks its output.
            if (screen::graphicsMode) textUnsure_ = false;
            else if (machine::CurrentInputWants().kind == InputKind::Text) textUnsure_ = true;
            // Doubt set by a prompt or a command lasts through the text screens that follow; a
            // text screen reached without either is still compared.
            const bool comparable = screen::graphicsMode || !textUnsure_;
            if (comparable && ScreenSum() != replay_.screenSums[nextSum_])
                Part((nextSum_ + 1) * 1000000, "la pantalla difiere de la grabada");
            // At 3400000 with sum 0 next, sum 0 is compared, and the loop below passes over 1 and
            // 2 and leaves 3 next.
            ++nextSum_;
            // A wait crossing several seconds compares one screen for all of them.
            while (nextSum_ < replay_.screenSums.size() && since >= (nextSum_ + 1) * 1000000) ++nextSum_;
        }
    }

    const Replay& replay_;
    const PlayOptions& options_;
    const uint64_t start_;
    std::size_t next_ = 0;
    std::size_t nextSum_ = 0;
    uint64_t nextFrame_ = 0;
    bool textUnsure_ = false;
};

// A command typed at a shell-out's prompt: shown, never run; the time it took goes by.
void StandInForCommand(const std::string& /*line*/)
{
    bool interrupted = false;
    while (playing && playing->NextIsWait()) {
        if (keyboard::TakeBreakKeys() && !interrupted) {
            interrupted = true;
            Write("^C");
        }
        pacing::WaitForReadable(-1);
    }
    if (playing) playing->CommandStoodIn(pacing::Now());
}

// A directory of the play's own: the installed set copied from here, the replay's files.
class Sandbox {
public:
    // Changes the working directory of the whole process, so relative names in the game resolve
    // inside the copy. The old directory is kept for the destructor.
    explicit Sandbox(const Replay& replay)
    {
        std::error_code ec;
        home_ = fs::current_path(ec);
        std::string pattern = (fs::temp_directory_path(ec) / "triquel-replay-XXXXXX").string();
        // On failure dir_ stays empty, so the destructor has nothing to remove, and Ready answers
        // false.
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        for (std::string_view name : installed::fileNames) fs::copy_file(home_ / name, dir_ / name, ec);
        for (const KeptFile& f : replay.files) {
            // A file recorded as absent is not written from the replay.
            if (!f.present) continue;
            std::ofstream out(dir_ / f.name, std::ios::binary);
            out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
        }
        ready_ = !ec && chdir(dir_.c_str()) == 0;
    }
    // Goes back to the first directory before removing the temporary one, so the process is not
    // left in a directory that no longer exists.
    ~Sandbox()
    {
        std::error_code ec;
        if (!home_.empty()) fs::current_path(home_, ec);
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool Ready() const { return ready_; }

private:
    fs::path home_, dir_;
    bool ready_ = false;
};

}  // namespace

bool Playable(const Replay& replay, std::string& error)
{
    const uint64_t here = InstalledSetIdentity();
    if (replay.installedSet == here) return true;
    error = here == 0 ? "Aquí no hay un conjunto de archivos instalados de TRIQUEL: la repetición se reproduce "
                        "desde un directorio de juego."
                      : "Esta repetición se jugó con otro conjunto de archivos instalados; aquí no se reproduciría igual.";
    return false;
}

PlayOutcome Play(const Replay& replay, const PlayOptions& options)
{
    PlayOutcome outcome;
    if (!Playable(replay, outcome.error)) return outcome;
    if (!games::RestoreCarried(replay.claim.game, replay.carried)) {
        outcome.error = "La repetición guarda un estado del juego que esta versión no reconoce.";
        return outcome;
    }
    Sandbox sandbox(replay);
    if (!sandbox.Ready()) {
        outcome.error = "No se puede preparar un directorio temporal para la repetición.";
        return outcome;
    }
    Host* previousHost = CurrentHost();
    machine::InputTap* previousTap = machine::CurrentInputTap();
    machine::SetInputTap(nullptr);
    PlayerHost host(replay, options);
    playing = &host;
    SetHost(&host);
    SetCommandStandIn(StandInForCommand, "C:\\TRIQUEL>");
    machine::CatchHalts(true);
    textscreen::SetEcho(false);
    machine::Reset();
    const uint64_t blocks = machine::BlockMark();
    try {
        RebuildTextTable();
        StartGraphics();
        machine::RestoreStartState(replay.start);
        if (const games::Entry* game = games::Find(replay.claim.game)) game->run();
        outcome.ended = true;
    } catch (const Stop&) {
    } catch (const machine::ProgramEnded&) {
        // The program ended inside the game, as a recording may also have.
        outcome.ended = true;
    }
    outcome.stopped = host.stopped_;
    outcome.ended = outcome.ended || host.ended_;
    outcome.playedMicros = pacing::Now() - replay.start.nowMicros;
    outcome.result = games::ReadResult(replay.claim.game, KeptBytes(replay.files, replay.claim.game));
    // A game stopped part-way never released what it took: what its module holds, then
    // the blocks only its stopped code held.
    games::ReleaseHeld(replay.claim.game);
    machine::FreeBlocksAfter(blocks);
    if (outcome.ended && outcome.playedMicros != replay.durationMicros)
        host.Part(std::min(outcome.playedMicros, replay.durationMicros),
                  "la partida termina en otro momento que la grabada");
    outcome.partedAtMicros = host.partedAt_;
    outcome.parted = host.parted_;
    machine::CatchHalts(false);
    textscreen::SetEcho(true);
    SetCommandStandIn(nullptr, "");
    SetHost(previousHost);
    playing = nullptr;
    machine::SetInputTap(previousTap);
    return outcome;
}

// Compares in a fixed order and stops at the first field that differs, so the game comes before
// anything whose meaning depends on it.
std::string FirstDifference(const Result& claim, const Result& result)
{
    auto differs = [](const char* field, auto a, auto b) {
        return std::string(field) + ": la grabación dice " + std::to_string(a) + ", la partida da " + std::to_string(b);
    };
    if (claim.game != result.game) return differs("juego", int(claim.game), int(result.game));
    // The names are compared as recorded bytes; they become UTF-8 only for the message.
    if (claim.name != result.name)
        return "nombre: la grabación dice «" + Utf8FromCp437(claim.name) + "», la partida da «" +
               Utf8FromCp437(result.name) + "»";
    if (claim.points != result.points) return differs("puntos", claim.points, result.points);
    if (claim.lines != result.lines) return differs("líneas", claim.lines, result.lines);
    if (claim.pieces != result.pieces) return differs("piezas", claim.pieces, result.pieces);
    if (claim.level != result.level) return differs("nivel", claim.level, result.level);
    if (claim.outcome != result.outcome) return differs("desenlace", int(claim.outcome), int(result.outcome));
    if (claim.width != result.width) return differs("anchura", claim.width, result.width);
    if (claim.height != result.height) return differs("altura", claim.height, result.height);
    if (claim.mines != result.mines) return differs("minas", claim.mines, result.mines);
    // Minutes and seconds are reported as one number: 2 minutes 5 seconds reads 125.
    if (claim.minutes != result.minutes || claim.seconds != result.seconds)
        return differs("tiempo (s)", claim.minutes * 60 + claim.seconds, result.minutes * 60 + result.seconds);
    return {};
}

}  // namespace replay
