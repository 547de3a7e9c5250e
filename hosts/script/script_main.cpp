// triquel-script [--clock "YYYY-MM-DD HH:MM:SS"] [--sound-log FILE] SCRIPT|-
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher.h"
#include "machine.h"
#include "script.h"
#include "standard_streams.h"

int main(int argc, char** argv)
{
    standard_streams::KeepOpen();
    std::FILE* soundLog = nullptr;
    const char* scriptPath = nullptr;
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
        } else if (!scriptPath) {
            scriptPath = argv[i];
        } else {
            scriptPath = nullptr;
            break;
        }
    }
    if (!scriptPath) {
        std::fprintf(stderr, "usage: triquel-script [--clock \"YYYY-MM-DD HH:MM:SS\"] [--sound-log FILE] SCRIPT|-\n");
        return 2;
    }
    std::FILE* script = std::strcmp(scriptPath, "-") == 0 ? stdin : std::fopen(scriptPath, "r");
    if (!script) {
        std::fprintf(stderr, "triquel-script: cannot read %s\n", scriptPath);
        return 2;
    }
    machine::SetStartClock(year, month, day, hour, minute, second);
    static ScriptHost host(script, soundLog);
    SetHost(&host);
    TriquelMain();
}
