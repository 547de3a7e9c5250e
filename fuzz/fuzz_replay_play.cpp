// The replay player. Whatever replay the reader takes (its checksum made to match,
// its installed set this one), a few emulated seconds of it play without a fault
// and leave nothing of the game's held.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "player.h"
#include "replay_bytes.h"
#include "replay_file.h"

namespace {
constexpr uint64_t PlayedMicros = 3'000'000;
}

// The installed set to play on: the directory TRIQUEL_FUZZ_INSTALLED names (fuzz.sh sets it).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* installed = std::getenv("TRIQUEL_FUZZ_INSTALLED");
    if (!installed || chdir(installed) != 0 || replay::InstalledSetIdentity() == 0) {
        std::fprintf(stderr, "fuzz_replay_play: TRIQUEL_FUZZ_INSTALLED must name an installed set\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::optional<replay::Replay> read = replay::Decode(fuzz::WithChecksum(data, size), error);
    if (!read) return 0;
    read->installedSet = replay::InstalledSetIdentity();
    replay::PlayOptions options;
    options.stopAtMicros = PlayedMicros;
    const replay::PlayOutcome outcome = replay::Play(*read, options);
    if (outcome.error.empty() && !outcome.ended && !outcome.stopped && outcome.partedAtMicros < 0) std::abort();
    return 0;
}
