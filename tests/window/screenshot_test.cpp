#include "screenshot.h"

#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace
