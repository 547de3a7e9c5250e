// Score files as the games write them, for tests that install one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Mabo's "record.mab": ten entries of one name (padded to 14) and one score.
inline std::vector<uint8_t> HighScoreFile(const std::string& name, int32_t score)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 10; ++i) {
        std::string padded = name;
        padded.resize(14, ' ');
        bytes.push_back(14);
        bytes.insert(bytes.end(), padded.begin(), padded.end());
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(score) >> (8 * k)));
    }
    return bytes;
}
