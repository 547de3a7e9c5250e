// Installed files in a game directory, for the launcher's tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installed_set.h"
#include "script_run.h"

inline std::string InstalledPath(const std::string& dir, int number)
{
    return dir + "/" + std::string(installed::fileNames[number - 1]);
}

// Rewrites a file's bytes and gives it back its time stamp.
inline void RewriteKeepingStamp(const std::string& path, const std::vector<uint8_t>& bytes)
{
    auto stamp = std::filesystem::last_write_time(path);
    WriteBytes(path, bytes);
    std::filesystem::last_write_time(path, stamp);
}
