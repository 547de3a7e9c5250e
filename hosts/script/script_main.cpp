// triquel-script: the program played headless from a script (script_options.h
// reads its command line, script.h its script).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher.h"
#include "frame.h"
#include "machine.h"
#include "player.h"
#include "png_file.h"
#include "ranked_start.h"
#include "recorder.h"
#include "replay_shelf.h"
#include "script.h"
#include "script_options.h"
#include "standard_streams.h"
#include "verify.h"

namespace {
// Where the games played are recorded, if asked: one file, or a shelf of them.
std::string recordFile, replayShelf;
std::unique_ptr<replay::Recorder> recorder;

void KeepReplay(const replay::Replay& played)
{
    std::string error;
    const bool saved = !recordFile.empty() ? replay::SaveReplayFile(recordFile, replay::Encode(played), error)
                                           : replay::Keep(played, replayShelf, error);
    if (!saved) std::fprintf(stderr, "triquel-script: %s\n", error.c_str());
}

// Plays a replay headless up to micros of its time (or its end) and writes the picture there.
int ReplayShot(const std::string& path, const std::string& ms, const std::string& png)
{
    std::string error;
    const std::optional<replay::Replay> played = replay::LoadReplay(path, error);
    if (!played) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    replay::PlayOptions options;
    if (ms != "end") options.stopAtMicros = std::strtoull(ms.c_str(), nullptr, 10);
    const replay::PlayOutcome outcome = replay::Play(*played, options);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "%s\n", outcome.error.c_str());
        return 2;
    }
    frame::Picture picture;
    frame::Compose(picture, false);
    if (!png_file::Write(png, picture)) return 2;
    std::printf("%llu\n", (unsigned long long)outcome.playedMicros);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    standard_streams::KeepOpen();
    const script_options::Choice c = script_options::Read(argc, argv);
    switch (c.action) {
    case script_options::Action::End: return c.exitCode;
    case script_options::Action::Verify: return replay::VerifyReplayFile(c.replay, stdout, stderr);
    case script_options::Action::ReplayShot: return ReplayShot(c.replay, c.shotAt, c.shotPng);
    case script_options::Action::Play: break;
    }
    std::FILE* soundLog = nullptr;
    if (!c.soundLog.empty() && !(soundLog = std::fopen(c.soundLog.c_str(), "w"))) {
        std::fprintf(stderr, "triquel-script: cannot write %s\n", c.soundLog.c_str());
        return 2;
    }
    std::FILE* script = c.script == "-" ? stdin : std::fopen(c.script.c_str(), "r");
    if (!script) {
        std::fprintf(stderr, "triquel-script: cannot read %s\n", c.script.c_str());
        return 2;
    }
    machine::SetStartClock(c.year, c.month, c.day, c.hour, c.minute, c.second);
    recordFile = c.recordFile;
    replayShelf = c.replayShelf;
    if (!recordFile.empty() || !replayShelf.empty()) recorder = std::make_unique<replay::Recorder>(KeepReplay);
    static ScriptHost host(script, soundLog);
    if (!c.soundWav.empty() && !host.RecordSound(c.soundWav.c_str(), c.soundRate, c.speaker)) {
        std::fprintf(stderr, "triquel-script: cannot write %s\n", c.soundWav.c_str());
        return 2;
    }
    SetHost(&host);
    if (c.startFile.empty()) TriquelMain();
    // A ranked game: its game alone, from the start a record server issued, then the end.
    std::string error;
    const std::optional<replay::Replay> start = replay::LoadReplay(c.startFile, error);
    if (!start || !PlayFromIssuedStart(*start, error)) {
        std::fprintf(stderr, "triquel-script: %s\n", error.c_str());
        return 2;
    }
    machine::ProgramEnding();
    host.Shutdown();
    return 0;
}
