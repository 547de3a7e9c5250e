#include "window_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "script_run.h"

namespace {

using window_settings::Scaling;

// Each line stands alone: one that makes no sense keeps its default, the others count;
// what Save writes, Load reads back.
TEST(WindowSettings, EachLineThatMakesNoSenseKeepsItsDefault)
{
    const std::string path = ScratchDir("window-settings") + "/settings";
    struct Case {
        const char* file;
        bool pause;
        Scaling scaling;
        int volume;
        bool muted;
    } cases[] = {
        {"", true, Scaling::Sharp, 8, false},
        {"pause=0\nscaling=whole\nvolume=3\nmute=1\n", false, Scaling::Whole, 3, true},
        {"# a comment\npause=yes\nscaling=blurry\nvolume=11\nmute=2\n", true, Scaling::Sharp, 8, false},
        {"volume=-1\nvolume=5x\nnonsense\n\x01\x02=\x03\nvolume=0\n", true, Scaling::Sharp, 0, false},
    };
    for (const Case& c : cases) {
        std::ofstream(path) << c.file;
        window_settings::Settings s = window_settings::Load(path);
        EXPECT_EQ(s.pauseWhenLeft, c.pause) << c.file;
        EXPECT_EQ(s.scaling, c.scaling) << c.file;
        EXPECT_EQ(s.volume, c.volume) << c.file;
        EXPECT_EQ(s.muted, c.muted) << c.file;

        window_settings::Save(path, s);
        window_settings::Settings again = window_settings::Load(path);
        EXPECT_EQ(again.pauseWhenLeft, s.pauseWhenLeft);
        EXPECT_EQ(again.scaling, s.scaling);
        EXPECT_EQ(again.volume, s.volume);
        EXPECT_EQ(again.muted, s.muted);
    }
}

}  // namespace
