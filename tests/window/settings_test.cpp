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

// The speaker: cone unless the file names one of the three, kept through a save.
TEST(WindowSettings, TheSpeakerIsTheConeUnlessTheFileNamesAnother)
{
    using speaker_model::Model;
    const std::string path = ScratchDir("window-settings-speaker") + "/settings";
    const std::pair<const char*, Model> cases[] = {
        {"", Model::Cone},          {"speaker=raw\n", Model::Raw},        {"speaker=piezo\n", Model::Piezo},
        {"speaker=cone\n", Model::Cone}, {"speaker=Raw\nspeaker=\n", Model::Cone}, {"speaker=piezo\nspeaker=loud\n", Model::Piezo},
    };
    for (const auto& [file, model] : cases) {
        std::ofstream(path) << file;
        window_settings::Settings s = window_settings::Load(path);
        EXPECT_EQ(s.speaker, model) << file;
        window_settings::Save(path, s);
        EXPECT_EQ(window_settings::Load(path).speaker, model) << file;
    }
}

}  // namespace
