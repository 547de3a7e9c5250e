#include "window_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "script_run.h"
#include "window_place.h"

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

// One setting written alone: its lines get the value where they stand and every other
// line is kept byte for byte; a file without it gets it at the end; no file, the whole
// settings; a file that cannot be read is left as it is.
TEST(WindowSettings, OneSettingIsWrittenInItsPlaceAndTheOtherLinesKept)
{
    const std::string path = ScratchDir("window-settings-one") + "/settings";
    struct Case {
        const char* file;
        const char* after;
    } cases[] = {
        {"# mine\nvolume=3\nrecords_handle=eva\nother=x\n", "# mine\nvolume=3\nrecords_handle=ana\nother=x\n"},
        {"records_handle=\r\nmute=1\r\n", "records_handle=ana\r\nmute=1\r\n"},
        {"volume=3\n# records_handle=eva\nrecords_handles=1",
         "volume=3\n# records_handle=eva\nrecords_handles=1\nrecords_handle=ana\n"},
        {"", "records_handle=ana\n"},
    };
    window_settings::Settings settings;
    settings.recordsHandle = "ana";
    for (const Case& c : cases) {
        std::ofstream(path) << c.file;
        EXPECT_TRUE(window_settings::SaveOne(path, "records_handle", "ana", settings)) << c.file;
        EXPECT_EQ(ReadText(path), c.after);
    }
    std::filesystem::remove(path);
    EXPECT_TRUE(window_settings::SaveOne(path, "records_handle", "ana", settings));
    EXPECT_EQ(window_settings::Load(path).recordsHandle, "ana");
    EXPECT_NE(ReadText(path).find("# The TRIQUEL window's settings."), std::string::npos);
    // Far longer than a settings file: not one, and not replaced.
    const std::string long_file(100000, '#');
    std::ofstream(path) << long_file;
    EXPECT_FALSE(window_settings::SaveOne(path, "records_handle", "ana", settings));
    EXPECT_EQ(ReadText(path), long_file);
}

std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Both settings writers, of the window's place and of its settings, into folder.
void SaveBoth(const std::string& folder, int volume)
{
    window_place::Save(folder + "/window", {{10, 20, 800, 600}, false});
    window_settings::Save(folder + "/settings", {.pauseWhenLeft = true, .scaling = Scaling::Whole, .volume = volume});
}

// A link someone put where the writers' new files were once made: not followed, not
// removed, and the settings are written beside it all the same.
TEST(SettingsWriters, ALinkAtTheOldNewFilesNameIsNotFollowed)
{
    const std::string root = ScratchDir("settings-writers-link"), folder = root + "/triquel";
    std::filesystem::create_directories(folder);
    std::ofstream(root + "/precious") << "not the settings'";
    for (const char* name : {"window.new", "settings.new"})
        std::filesystem::create_symlink("../precious", folder + "/" + name);
    SaveBoth(folder, 3);
    EXPECT_EQ(ReadText(root + "/precious"), "not the settings'");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"settings", "settings.new", "window", "window.new"}));
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "/window"));
    EXPECT_EQ(window_settings::Load(folder + "/settings").volume, 3);
    ASSERT_TRUE(window_place::Load(folder + "/window"));
    EXPECT_EQ(window_place::Load(folder + "/window")->window.width, 800);
}

// Runs check in a child with mounts of its own (a user namespace where it takes one),
// folder a small file system of its own; its exit code is the test's verdict, 77 when
// this machine gives no private mounts.
int InPrivateMount(const std::string& folder, int (*check)(const std::string&))
{
    const pid_t child = fork();
    if (child == 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            auto put = [](const char* file, const std::string& text) {
                int fd = open(file, O_WRONLY);
                bool ok = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
                if (fd >= 0) close(fd);
                return ok;
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
                !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
                _exit(77);
        } else if (unshare(CLONE_NEWNS) != 0) {
            _exit(77);
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        _exit(check(folder));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The disk full: the writers fail, the old files stay as they were, and no new
// file is left beside them.
TEST(SettingsWriters, AFullDiskLeavesTheOldFilesAndNothingElse)
{
    const std::string folder = ScratchDir("settings-writers-full");
    const int verdict = InPrivateMount(folder, [](const std::string& folder) {
        SaveBoth(folder, 3);
        const std::string place = ReadText(folder + "/window"), settings = ReadText(folder + "/settings");
        std::ofstream filler(folder + "/filler");
        for (const std::string block(4096, 'x'); filler << block && filler.flush();) {
        }
        SaveBoth(folder, 5);
        if (ReadText(folder + "/window") != place || ReadText(folder + "/settings") != settings) return 1;
        if (Names(folder) != std::set<std::string>{"filler", "settings", "window"}) return 2;
        return 0;
    });
    if (verdict == 77) GTEST_SKIP() << "no private mounts here";
    EXPECT_NE(verdict, 1) << "an old file was changed";
    EXPECT_NE(verdict, 2) << "a new file was left beside the old ones";
    EXPECT_EQ(verdict, 0);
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
