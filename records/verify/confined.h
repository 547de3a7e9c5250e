// Playing a submission in a confined child: the verifier program reads the replay
// on its standard input and writes its PlayReport; it runs with a CPU limit that
// grows with the replay's length, a memory limit, a wall-clock kill, no network and
// a read-only view of itself and the installed set (bubblewrap where installed;
// resource limits, a private temporary directory and, started by root, the user
// nobody where not). Its whole session is killed and waited for on every path, and
// it dies with its caller: a guardian process at the head of its group ends the whole
// group when the caller dies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "play_report.h"

namespace records::verify {

struct Limits {
    // CPU seconds: a floor plus a share of every second of the replay's length, capped.
    // Measured: the suite's games cost 0.02–0.07 s, an hour of idle Dinamitorio about
    // 1 s; the cap lets some twelve hours of play finish and stops a day-long replay.
    double cpuFloorSeconds = 2.0;
    double cpuPerPlayedSecond = 0.002;
    double cpuCapSeconds = 12.0;
    // The wall-clock kill: this many times the CPU limit, plus a floor (a loaded machine).
    double wallFactor = 3.0;
    double wallFloorSeconds = 5.0;
    uint64_t memoryBytes = 256ull << 20;  // address space (not set under AddressSanitizer)
    // The CPU limit for a replay of that length, in whole seconds (at least 1).
    uint64_t CpuSecondsFor(uint64_t lengthMicros) const;
};

struct Confinement {
    std::string program;     // the verifier program (triquel-records-verify)
    std::string installedDir;  // the installed set it plays on
    bool useBubblewrap = true;  // when bwrap is found; false: limits and a private directory only
};

// Where the server finds the verifier: beside the running program, else in PATH.
std::string DefaultVerifierProgram();
// True when bubblewrap can confine a child here (found and able to make its namespaces).
bool BubblewrapWorks();

// Plays the replay bytes in the confined child; a child killed by a limit, crashed
// or answering nonsense gives a report whose error says so (Spanish). Thread-safe;
// the caller must not ignore SIGCHLD (the child is waited for here).
PlayReport PlayConfined(std::string_view replayBytes, uint64_t lengthMicros, const Confinement& confinement,
                        const Limits& limits = {});

}  // namespace records::verify
