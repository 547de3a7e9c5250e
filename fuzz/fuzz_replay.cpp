// The replay reader. Whatever the bytes (their checksum made to match), it either
// refuses them with a sentence or gives a replay within its bounds that writes back
// to the same replay.
#include <cstdlib>

#include "replay_bytes.h"
#include "replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const std::string bytes = fuzz::WithChecksum(data, size);
    const std::optional<replay::Replay> read = replay::Decode(bytes, error);
    if (!read) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (read->claim.name.size() > replay::MaxNameBytes || read->events.size() > replay::MaxEvents) std::abort();
    uint64_t last = 0;
    for (const replay::Event& e : read->events) {
        if (e.micros < last || e.micros > read->durationMicros) std::abort();
        last = e.micros;
    }
    const std::string again = replay::Encode(*read);
    const std::optional<replay::Replay> reread = replay::Decode(again, error);
    if (!reread || reread->events.size() != read->events.size() || !(reread->claim == read->claim)) std::abort();
    return 0;
}
