// triquel-script [--clock "YYYY-MM-DD HH:MM:SS"] [--sound-log FILE]
//                [--sound-wav FILE [--sound-rate HZ] [--speaker cone|raw|piezo]]
//                [--record FILE | --replays DIR] [--start REPLAY] SCRIPT|-
// triquel-script --verify REPLAY
// triquel-script --replay-shot REPLAY MICROS|end FILE.png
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
#include "speaker_model.h"
#include "standard_streams.h"
#include "verify.h"

namespace {
constexpr const char* Usage =
    "usage: triquel-script [--clock \"YYYY-MM-DD HH:MM:SS\"] [--sound-log FILE]\n"
    "                      [--sound-wav FILE [--sound-rate HZ] [--speaker cone|raw|piezo]]\n"
    "                      [--record FILE | --replays DIR] [--start REPLAY] SCRIPT|-\n"
    "       triquel-script --verify REPLAY\n"
    "       triquel-script --replay-shot REPLAY MICROS|end FILE.png\n";
// Where the games played are recorded, if asked: one file, or a shelf of them.
std::string recordFile, replayShelf;
// Stays null unless --record or --replays is given; main makes it before the program starts.
std::unique_ptr<replay::Recorder> recorder;

// The callback given to the Recorder. The file of --record wins over the shelf of --replays, and
// each further game replaces the one saved there before. SaveReplayFile takes bytes, hence the
// Encode, while Keep takes the replay itself. A failed save is only reported; the run goes on.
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
    // ms holds microseconds in spite of its name: 1500000 stops 1.5 s into the replay. With "end"
    // the options keep their defaults.
    if (ms != "end") options.stopAtMicros = std::strtoull(ms.c_str(), nullptr, 10);
    const replay::PlayOutcome outcome = replay::Play(*played, options);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "%s\n", outcome.error.c_str());
        return 2;
    }
    // Compose is given no replay: it draws the screen as Play left it, so it has to come after.
    frame::Picture picture;
    frame::Compose(picture, false);
    if (!png_file::Write(png, picture)) return 2;
    // Printed only once the PNG is written, so a number on stdout means that the picture is there.
    std::printf("%llu\n", (unsigned long long)outcome.playedMicros);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    standard_streams::KeepOpen();
    std::FILE* soundLog = nullptr;
    const char* scriptPath = nullptr;
    const char* soundWav = nullptr;
    const char* startPath = nullptr;
    int soundRate = 44100;
    speaker_model::Model speaker = speaker_model::Model::Cone;
    int year = 1994, month = 6, day = 11, hour = 10, minute = 0, second = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--clock") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) {
                std::fprintf(stderr, "triquel-script: --clock wants \"YYYY-MM-DD HH:MM:SS\"\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--sound-log") == 0 && i + 1 < argc) {
            soundLog = std::fopen(argv[++i], "w");
            if (!soundLog) {
                std::fprintf(stderr, "triquel-script: cannot write %s\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--sound-wav") == 0 && i + 1 < argc) {
            soundWav = argv[++i];
        } else if (std::strcmp(argv[i], "--sound-rate") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long rate = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || rate < 8000 || rate > 192000) {
                std::fprintf(stderr, "triquel-script: --sound-rate wants 8000 to 192000 samples a second\n");
                return 2;
            }
            soundRate = int(rate);
        } else if (std::strcmp(argv[i], "--speaker") == 0 && i + 1 < argc) {
            auto model = speaker_model::FromName(argv[++i]);
            if (!model) {
                std::fprintf(stderr, "triquel-script: --speaker wants cone, raw or piezo\n");
                return 2;
            }
            speaker = *model;
        } else if (std::strcmp(argv[i], "--verify") == 0 && i + 1 < argc) {
            return replay::VerifyReplayFile(argv[i + 1], stdout, stderr);
        } else if (std::strcmp(argv[i], "--replay-shot") == 0 && i + 3 < argc) {
            return ReplayShot(argv[i + 1], argv[i + 2], argv[i + 3]);
        } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            recordFile = argv[++i];
        } else if (std::strcmp(argv[i], "--start") == 0 && i + 1 < argc) {
            startPath = argv[++i];
        } else if (std::strcmp(argv[i], "--replays") == 0 && i + 1 < argc) {
            replayShelf = argv[++i];
        } else if (!scriptPath) {
            scriptPath = argv[i];
        } else {
            scriptPath = nullptr;
            break;
        }
    }
    if (!scriptPath) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::FILE* script = std::strcmp(scriptPath, "-") == 0 ? stdin : std::fopen(scriptPath, "r");
    if (!script) {
        std::fprintf(stderr, "triquel-script: cannot read %s\n", scriptPath);
        return 2;
    }
    machine::SetStartClock(year, month, day, hour, minute, second);
    if (!recordFile.empty() || !replayShelf.empty()) {
        recorder = std::make_unique<replay::Recorder>(KeepReplay);
    }
    static ScriptHost host(script, soundLog);
    if (soundWav && !host.RecordSound(soundWav, soundRate, speaker)) {
        std::fprintf(stderr, "triquel-script: cannot write %s\n", soundWav);
        return 2;
    }
    SetHost(&host);
    if (!startPath) TriquelMain();
    // A ranked game: its game alone, from the start a record server issued, then the end.
    std::string error;
    const std::optional<replay::Replay> start = replay::LoadReplay(startPath, error);
    if (!start || !PlayFromIssuedStart(*start, error)) {
        std::fprintf(stderr, "triquel-script: %s\n", error.c_str());
        return 2;
    }
    machine::ProgramEnding();
    host.Shutdown();
    return 0;
}
