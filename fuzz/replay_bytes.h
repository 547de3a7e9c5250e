// A fuzz input as replay bytes: the check at its end made to match, so that the
// fuzzer's changes reach the reader's parts beyond the checksum.
#pragma once

#include <cstdint>
#include <string>

#include "replay_file.h"

namespace fuzz {

inline std::string WithChecksum(const uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= 12) {
        const uint32_t sum = replay::Checksum(std::string_view(bytes).substr(0, bytes.size() - 4));
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + std::size_t(i)] = char(uint8_t(sum >> (8 * i)));
    }
    return bytes;
}

}  // namespace fuzz
