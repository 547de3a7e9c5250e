#include "script_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standard_streams.h"

namespace script_options {

namespace {

constexpr const char* Usage =
    "usage: triquel-script [--clock \"YYYY-MM-DD HH:MM:SS\"] [--sound-log FILE]\n"
    "                      [--sound-wav FILE [--sound-rate HZ] [--speaker cone|raw|piezo]]\n"
    "                      [--record FILE | --replays DIR] [--start REPLAY] SCRIPT|-\n"
    "       triquel-script --verify REPLAY\n"
    "       triquel-script --replay-shot REPLAY MICROS|end FILE.png\n"
    "       triquel-script --help | --version\n";

constexpr const char* About =
    "Plays TRIQUEL headless from a script, in emulated time only, in the current\n"
    "directory (which must hold the installed set); the lines of the script are\n"
    "described in hosts/script/script.h.\n"
    "\n"
    "  --clock TIME        the time of day the program starts at\n"
    "  --sound-log FILE    each change of the speaker, with its emulated time\n"
    "  --sound-wav FILE    the speaker's sound as a WAV file\n"
    "  --sound-rate HZ     its samples a second, 8000 to 192000 (44100)\n"
    "  --speaker MODEL     the speaker it sounds through: cone, raw or piezo (cone)\n"
    "  --record FILE       the replay of the game the script plays\n"
    "  --replays DIR       the replays of every game it plays, kept as the window keeps them\n"
    "  --start REPLAY      play only the game of a record server's start file REPLAY, from it\n"
    "  --verify REPLAY     play REPLAY and say whether its result is what it claims\n"
    "  --replay-shot REPLAY MICROS|end FILE.png\n"
    "                      the picture of REPLAY at MICROS of its time, or at its end\n"
    "  --help              show this text and end\n"
    "  --version           show the version and end\n";

bool IsOption(const char* word)
{
    for (const char* option : {"--clock", "--sound-log", "--sound-wav", "--sound-rate", "--speaker", "--verify",
                               "--replay-shot", "--record", "--replays", "--start"})
        if (std::strcmp(word, option) == 0) return true;
    return false;
}

Choice Ended(int exitCode)
{
    Choice c;
    c.action = Action::End;
    c.exitCode = exitCode;
    return c;
}

Choice Refused(const char* why)
{
    std::fprintf(stderr, "triquel-script: %s\n", why);
    return Ended(2);
}

Choice Answered(const std::string& text) { return Ended(standard_streams::Answer("triquel-script", text)); }

}  // namespace

Choice Read(int argc, char** argv)
{
    Choice c;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const bool next = i + 1 < argc;
        if (std::strcmp(option, "--help") == 0) {
            return Answered(std::string(Usage) + "\n" + About);
        } else if (std::strcmp(option, "--version") == 0) {
            // The build's project() version.
            return Answered(std::string("triquel-script ") + TRIQUEL_VERSION + "\n");
        } else if (std::strcmp(option, "--clock") == 0 && next) {
            if (std::sscanf(argv[++i], "%d-%d-%d %d:%d:%d", &c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second) != 6)
                return Refused("--clock wants \"YYYY-MM-DD HH:MM:SS\"");
        } else if (std::strcmp(option, "--sound-log") == 0 && next) {
            c.soundLog = argv[++i];
        } else if (std::strcmp(option, "--sound-wav") == 0 && next) {
            c.soundWav = argv[++i];
        } else if (std::strcmp(option, "--sound-rate") == 0 && next) {
            char* end = nullptr;
            const long rate = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || rate < 8000 || rate > 192000)
                return Refused("--sound-rate wants 8000 to 192000 samples a second");
            c.soundRate = int(rate);
        } else if (std::strcmp(option, "--speaker") == 0 && next) {
            auto model = speaker_model::FromName(argv[++i]);
            if (!model) return Refused("--speaker wants cone, raw or piezo");
            c.speaker = *model;
        } else if (std::strcmp(option, "--verify") == 0 && next) {
            c.action = Action::Verify;
            c.replay = argv[i + 1];
            return c;
        } else if (std::strcmp(option, "--replay-shot") == 0 && i + 3 < argc) {
            c.action = Action::ReplayShot;
            c.replay = argv[i + 1];
            c.shotAt = argv[i + 2];
            c.shotPng = argv[i + 3];
            return c;
        } else if (std::strcmp(option, "--record") == 0 && next) {
            c.recordFile = argv[++i];
        } else if (std::strcmp(option, "--replays") == 0 && next) {
            c.replayShelf = argv[++i];
        } else if (std::strcmp(option, "--start") == 0 && next) {
            c.startFile = argv[++i];
        } else if (std::strncmp(option, "--", 2) == 0) {
            std::fprintf(stderr, "triquel-script: %s option %s\n", IsOption(option) ? "wrong use of" : "unknown", option);
            std::fputs("Try 'triquel-script --help'.\n", stderr);
            return Ended(2);
        } else if (!haveScript) {
            c.script = option;
            haveScript = true;
        } else {
            haveScript = false;
            break;
        }
    }
    if (!haveScript) {
        std::fputs(Usage, stderr);
        return Ended(2);
    }
    return c;
}

}  // namespace script_options
