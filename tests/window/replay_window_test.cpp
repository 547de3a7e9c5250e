// Games played in the real window are kept as replays that play again exactly:
// every second's screen and the result, checked headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "real_window.h"
#include "script_run.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> KeptReplays(const std::string& shelf)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(shelf, ec))
        if (e.path().extension() == ".trq") files.push_back(e.path().string());
    return files;
}

TEST_F(RealWindow, GamesPlayedWithKeysMouseAndControllerReplayExactly)
{
    virtualPad = true;
    StartProgram();
    const std::string shelf = home + "/.local/share/triquel/replays";
    auto kept = [&](std::size_t n) { return WaitFor([&] { return KeptReplays(shelf).size() >= n; }); };
    auto menu = [&](const Image& image) { return MenuShown(image); };
    ASSERT_TRUE(WaitForPicture(menu)) << "the menu is not up";

    // Dinamitorio with the mouse and the controller's A.
    Click(195, 90);
    auto boardShown = [&](const Image& b) { return Pixel(b, 30, 30) == 0xAAAAAAu && Pixel(b, 520, 437) == 0xAA0000u; };
    ASSERT_TRUE(WaitForPicture(boardShown)) << "the board is not up";
    Click(110, 110);
    Click(30, 330);
    Pad("attach");
    PointAt(410, 390);
    Pad("a down");
    Pad("a up");
    Shell("sleep 1");
    Click(560, 440);  // SALIDA
    ASSERT_TRUE(WaitForPicture(menu)) << "the menu is not back";
    ASSERT_TRUE(kept(1)) << "no replay kept of the board";

    // Bloquerama with the keys: a name, moves and drops, then Esc and yes.
    Shell("xdotool key b");
    Shell("sleep 1");
    Shell("xdotool type Eva");
    Shell("xdotool key Return");
    for (const char* keys : {"j j space space space", "l k space space space space", "c space space"})
        Shell(std::string("xdotool key --delay 60 ") + keys);
    Shell("sleep 1");
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    ASSERT_TRUE(WaitForPicture(menu)) << "the menu is not back";
    ASSERT_TRUE(kept(2)) << "no replay kept of Bloquerama";

    // Mabo: the processor, the intro cut short, a few moves, out through the title.
    Shell("xdotool key m");
    Shell("sleep 0.5");
    Shell("xdotool key 3");
    Shell("sleep 1");
    Shell("xdotool key space");
    Shell("sleep 0.5");
    Shell("xdotool key j");
    Shell("sleep 1");
    Shell("xdotool key --delay 80 j j l space space");
    Shell("sleep 1");
    Shell("xdotool key Escape");
    Shell("sleep 1.5");
    Shell("xdotool key Escape");
    ASSERT_TRUE(kept(3)) << "no replay kept of Mabo";
    CloseWindow();

    for (const std::string& file : KeptReplays(shelf)) {
        const std::string verified = Shell("cd '" + dir + "' && " + TRIQUEL_SCRIPT_DRIVER + " --verify '" + file +
                                           "' 2>&1; echo exit $?");
        EXPECT_NE(verified.find("\ncoincide con lo que dice la repetición\nexit 0"), std::string::npos)
            << file << ":\n" << verified;
    }
}

}  // namespace
