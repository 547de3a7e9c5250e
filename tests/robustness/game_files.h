// The files of a game directory as the robustness tests handle them: the
// installed set, the score and settings files, and ways to spoil them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos_time.h"
#include "installed_set.h"
#include "script_run.h"

namespace robust {

inline const char* const RecordsBlq = "Records.Blq";
inline const char* const RecordMab = "record.mab";
inline const char* const ConfigDat = "Config.dat";

// The file's bytes, or nothing when it is not there.
inline std::optional<std::vector<uint8_t>> BytesIfAny(const std::string& path)
{
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadBytes(path);
}

// Writes the bytes and puts the file's time stamp back as it was, so that
// only what the case is about changes.
inline void RewriteKeepingStamp(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const auto stamp = std::filesystem::last_write_time(path);
    WriteBytes(path, bytes);
    std::filesystem::last_write_time(path, stamp);
}

// Dinamitorio's settings record: width, height, mines, 16-bit little-endian.
inline std::vector<uint8_t> SettingsRecord(int16_t w, int16_t h, int16_t m)
{
    std::vector<uint8_t> bytes;
    for (int16_t v : {w, h, m}) {
        bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return bytes;
}

inline int16_t Le16(const std::vector<uint8_t>& b, std::size_t at) { return int16_t(b[at] | b[at + 1] << 8); }
inline int32_t Le32(const std::vector<uint8_t>& b, std::size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

}  // namespace robust

