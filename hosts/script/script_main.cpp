// triquel-script [--clock "YYYY-MM-DD HH:MM:SS"] [--sound-log FILE]
//                [--sound-wav FILE [--sound-rate HZ] [--speaker cone|raw|piezo]] SCRIPT|-
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher.h"
#include "machine.h"
#include "script.h"
#include "speaker_model.h"
#include "standard_streams.h"

namespace {
constexpr const char* Usage =
    "usage: triquel-script [--clock \"YYYY-MM-DD HH:MM:SS\"] [--sound-log FILE]\n"
    "                      [--sound-wav FILE [--sound-rate HZ] [--speaker cone|raw|piezo]] SCRIPT|-\n";
}

int main(int argc, char** argv)
{
    standard_streams::KeepOpen();
    std::FILE* soundLog = nullptr;
    const char* scriptPath = nullptr;
    const char* soundWav = nullptr;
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
    static ScriptHost host(script, soundLog);
    if (soundWav && !host.RecordSound(soundWav, soundRate, speaker)) {
        std::fprintf(stderr, "triquel-script: cannot write %s\n", soundWav);
        return 2;
    }
    SetHost(&host);
    TriquelMain();
}
