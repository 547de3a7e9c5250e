// A fresh game directory for script tests; the launcher's installation check
// lets the program start only when every installed file is in place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installed_set.h"
#include "script_run.h"

inline bool InstalledSetComplete(const std::string& dir)
{
    for (std::string_view name : installed::fileNames)
        if (!std::filesystem::exists(dir + "/" + std::string(name))) return false;
    return true;
}

#define BLOQUERAMA_GAME_DIR(var, name)        \
    const std::string var = FreshGameDir(name); \
    if (!InstalledSetComplete(var)) FAIL() << "the data tool left the installed set incomplete"
