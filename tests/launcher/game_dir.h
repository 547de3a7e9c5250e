// A game directory for the launcher's tests: the installed set as the data
// tool makes it, with stand-ins of the right size and stamp for any game
// file the tool does not make yet (the check looks at nothing else of them).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dos_time.h"
#include "installed_set.h"
#include "script_run.h"

inline std::string LauncherGameDir(const std::string& name)
{
    std::string dir = FreshGameDir(name);
    for (int i = 3; i < 6; ++i) {
        std::string path = dir + "/" + std::string(installed::fileNames[i]);
        if (std::filesystem::exists(path)) continue;
        WriteBytes(path, std::vector<uint8_t>(installed::fileSizes[i], 0));
        SetFileDosStamp(path, installed::fileStamps[i]);
    }
    return dir;
}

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
