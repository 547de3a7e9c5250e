#include "screenshot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "script_run.h"

namespace {

// What the title says after a failed screenshot, for the failures a player can meet.
TEST(Screenshot, AFailureIsToldInThePlayersWords)
{
    struct Case {
        int error;
        const char* why;
    } cases[] = {
        {ENOSPC, "el disco está lleno"},
        {EDQUOT, "el disco está lleno"},
        {EROFS, "la carpeta es de solo lectura"},
        {EACCES, "la carpeta es de solo lectura"},
        {ENOTDIR, "la carpeta no existe ni se puede crear"},
        {ENOENT, "la carpeta no existe ni se puede crear"},
    };
    for (const Case& c : cases) EXPECT_EQ(screenshot::WhyNotWritten(c.error), c.why) << c.error;
}

// A shot taken removes the halves of shots that a killed program left in the folder,
// and nothing else there.
TEST(Screenshot, AKilledProgramsHalfShotsAreRemoved)
{
    const std::string home = ScratchDir("screenshot-leftovers");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    const std::string folder = screenshot::Folder();
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> half = {0x89, 'P', 'N', 'G'};
    const std::string left = folder + "/TRIQUEL-2026-01-02-03-04-05.png.part.Ab12Cd";
    const std::string mine = folder + "/holidays.png.part";
    WriteBytes(left, half);
    WriteBytes(mine, half);
    frame::Picture picture{4, 2, std::vector<uint8_t>(8, 1)};
    std::string why;
    const std::optional<std::string> taken = screenshot::Take(picture, why, DefaultPalette);
    ASSERT_TRUE(taken) << why;
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_TRUE(std::filesystem::exists(*taken));
}

}  // namespace
