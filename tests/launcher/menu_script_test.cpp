#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "game_dir.h"
#include "graphics.h"
#include "installation_check.h"
#include "pixels.h"

namespace fs = std::filesystem;

namespace {

// The leftmost column holding the colour, or -1.
int LeftmostInRect(const Png& png, int x1, int y1, int x2, int y2, int colour)
{
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            if (png.ColourAt(x, y) == colour) return x;
    return -1;
}

// The frame of a button with inner rectangle (x1, y1)–(x2, y2), checked at
// the middle of each side, and its face beside the caption.
void ExpectBevelledButton(const Png& png, int x1, int y1, int x2, int y2)
{
    int mx = x1 + 6, my = (y1 + y2) / 2;
    EXPECT_EQ(png.ColourAt(x1 - 3, y1 - 3), White);  // outer top-left corner
    EXPECT_EQ(png.ColourAt(mx, y1 - 2), White);      // top band
    EXPECT_EQ(png.ColourAt(x1 - 2, my), White);      // left band
    EXPECT_EQ(png.ColourAt(x1, my), White);          // inner left edge
    EXPECT_EQ(png.ColourAt(mx, y1), White);          // inner top edge
    EXPECT_EQ(png.ColourAt(x2 + 2, my), DarkGray);   // right band
    EXPECT_EQ(png.ColourAt(mx, y2 + 2), DarkGray);   // bottom band
    EXPECT_EQ(png.ColourAt(x2 + 3, my), DarkGray);   // outer right edge
    EXPECT_EQ(png.ColourAt(mx, y2 + 3), DarkGray);   // outer bottom edge
    EXPECT_EQ(png.ColourAt(x2, my), DarkGray);       // inner right edge
    EXPECT_EQ(png.ColourAt(mx, y2), DarkGray);       // inner bottom edge
    EXPECT_EQ(png.ColourAt(x1 + 2, y2 - 2), LightGray);  // face
    // The diagonals: top-right and bottom-left corners split light and shade.
    EXPECT_EQ(png.ColourAt(x2 + 1, y1 - 2), White);
    EXPECT_EQ(png.ColourAt(x2 + 2, y1 - 1), DarkGray);
    EXPECT_EQ(png.ColourAt(x1 - 2, y2 + 1), White);
    EXPECT_EQ(png.ColourAt(x1 - 1, y2 + 2), DarkGray);
}

TEST(MenuScript, DrawsFiveBevelledButtonsWithTheirCaptionsAndTheFractal)
{
    std::string dir = FreshGameDir("menu_picture");
    ScriptResult r = RunScript(dir, "wait 3000\nshot menu.png\n");
    ASSERT_EQ(r.exitCode, 124) << r.output;
    Png png = ReadPng(dir + "/menu.png");
    ExpectBevelledButton(png, 367, 20, 517, 40);
    ExpectBevelledButton(png, 120, 20, 270, 40);
    ExpectBevelledButton(png, 120, 80, 270, 100);
    ExpectBevelledButton(png, 367, 80, 517, 100);
    ExpectBevelledButton(png, 278, 260, 362, 325);
    // One-line captions: a blue first letter, the rest red.
    for (auto [x1, y1, x2, y2] : {std::array{367, 20, 517, 40}, {120, 20, 270, 40}, {120, 80, 270, 100}, {367, 80, 517, 100}}) {
        int firstBlue = LeftmostInRect(png, x1 + 1, y1 + 1, x2 - 1, y2 - 1, Blue);
        int firstRed = LeftmostInRect(png, x1 + 1, y1 + 1, x2 - 1, y2 - 1, Red);
        EXPECT_GE(firstBlue, 0) << x1 << "," << y1;
        EXPECT_LT(firstBlue, firstRed) << x1 << "," << y1;
    }
    // The centre caption in magenta, one word a line, and the blue S beside its third line.
    EXPECT_GT(CountInShot(png, 279, 261, 361, 279, Magenta), 10);
    EXPECT_GT(CountInShot(png, 279, 281, 361, 299, Magenta), 10);
    EXPECT_GT(CountInShot(png, 279, 301, 361, 324, Blue), 5);
    // The fractal grows in red and yellow between the buttons.
    EXPECT_GT(CountInShot(png, 0, 104, 639, 256, Red), 2000);
    EXPECT_GT(CountInShot(png, 0, 104, 639, 256, Yellow), 1000);
}

TEST(MenuScript, SShowsTheInformationBoxUntilAClick)
{
    std::string dir = FreshGameDir("menu_information");
    ScriptResult r = RunScript(dir,
                               "wait 1000\nkey s\nwait 300\nshot box.png\n"
                               "mouse 50 450 1\nwait 100\nmouse 50 450 0\nwait 300\nshot closed.png\n",
                               "--sound-log sound.txt");
    ASSERT_EQ(r.exitCode, 124) << r.output;
    Png box = ReadPng(dir + "/box.png");
    EXPECT_EQ(box.ColourAt(172, 307), White);
    EXPECT_EQ(box.ColourAt(466, 421), DarkGray);
    EXPECT_EQ(box.ColourAt(177, 415), LightGray);
    // The centre button above the box is blacked out.
    EXPECT_EQ(CountInShot(box, 275, 257, 365, 306, LightGray), 0);
    EXPECT_EQ(CountInShot(box, 275, 257, 365, 306, White), 0);
    // Seven black text lines, 15 pixels apart from y = 320.
    for (int i = 1; i <= 7; ++i)
        EXPECT_GT(CountInShot(box, 176, 305 + 15 * i, 464, 312 + 15 * i, Black), 20) << "line " << i;
    // The beep on opening.
    std::string sound = ReadText(dir + "/sound.txt");
    EXPECT_NE(sound.find(" 1000\n"), std::string::npos) << sound;

    Png closed = ReadPng(dir + "/closed.png");
    ExpectBevelledButton(closed, 278, 260, 362, 325);
    EXPECT_EQ(CountInShot(closed, 172, 330, 468, 423, LightGray), 0);
}

TEST(MenuScript, AnExtendedKeyClosesTheBoxAndItsSecondCodeIsTheNextMenuKey)
{
    std::string dir = FreshGameDir("menu_extended_key");
    // Del gives 0, then 83 ("S"): the 0 closes the box, the "S" opens it again.
    ScriptResult r = RunScript(dir, "wait 1000\nkey s\nwait 300\nkey Del\nwait 300\nshot again.png\n"
                                    "key x\nwait 300\nshot closed.png\n",
                               "--sound-log sound.txt");
    ASSERT_EQ(r.exitCode, 124) << r.output;
    std::istringstream sound(ReadText(dir + "/sound.txt"));
    double ms;
    int hz, beeps = 0;
    while (sound >> ms >> hz) beeps += hz == 1000;
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(ReadPng(dir + "/again.png").ColourAt(177, 415), LightGray);
    // A key of one character closes it for good.
    Png closed = ReadPng(dir + "/closed.png");
    EXPECT_EQ(CountInShot(closed, 172, 330, 468, 423, LightGray), 0);
    ExpectBevelledButton(closed, 278, 260, 362, 325);
}

TEST(MenuScript, AKeyWhileTheLeftButtonIsHeldTakesThePressedButton)
{
    std::string dir = FreshGameDir("menu_held");
    // Held on Exit, a key without a meaning still ends the poll and Exit is taken.
    ScriptResult onExit = RunScript(dir, "wait 500\nmouse 440 90 1\nwait 50\nkey x\nwait 1500\nshot exit.png\n");
    ASSERT_EQ(onExit.exitCode, 124) << onExit.output;
    Png exit = ReadPng(dir + "/exit.png");
    EXPECT_EQ(exit.ColourAt(172, 307), White);
    EXPECT_GT(CountInShot(exit, 280, 430, 360, 470, White), 10);  // the countdown

    // Held on the centre button, E matches the information row first: the box, no countdown.
    ScriptResult onCentre = RunScript(dir, "wait 500\nmouse 320 292 1\nwait 50\nkey E\nwait 1500\nshot centre.png\n");
    ASSERT_EQ(onCentre.exitCode, 124) << onCentre.output;
    Png centre = ReadPng(dir + "/centre.png");
    EXPECT_EQ(centre.ColourAt(172, 307), White);
    EXPECT_EQ(CountInShot(centre, 280, 430, 360, 470, White), 0);
}

TEST(MenuScript, ExitCountsDownTwentySecondsThenSEndsWithCodeOne)
{
    std::string dir = FreshGameDir("menu_farewell");
    // S typed during the countdown waits for the question.
    const std::string start = "wait 1000\nkey E\nwait 3000\nshot count.png\nkey S\n";
    ScriptResult early = RunScript(dir, start + "wait 16000\n", "--clock \"1994-06-11 12:00:00\"");
    EXPECT_EQ(early.exitCode, 124);
    Png count = ReadPng(dir + "/count.png");
    EXPECT_EQ(count.ColourAt(172, 307), White);
    EXPECT_GT(CountInShot(count, 280, 430, 360, 470, White), 10);

    ScriptResult r = RunScript(dir, "wait 1000\nkey E\nwait 21500\nshot question.png\nkey n\nwait 500\nkey s\nwait 500\n",
                               "--clock \"1994-06-11 12:00:00\"");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    Png question = ReadPng(dir + "/question.png");
    // The question is much wider than any count.
    EXPECT_GT(CountInShot(question, 180, 430, 279, 470, White), 10);
    EXPECT_GT(CountInShot(question, 361, 430, 460, 470, White), 10);
}

TEST(MenuScript, AMissingInstalledFileGetsTheMessageToneAndCodeFour)
{
    std::string dir = FreshGameDir("menu_missing");
    fs::remove(InstalledPath(dir, 3));
    ScriptResult r = RunScript(dir, "wait 3000\ntext screen.txt\nwait 4000\n", "--sound-log sound.txt");
    EXPECT_EQ(r.exitCode, 4) << r.output;
    std::string screen = ReadText(dir + "/screen.txt");
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i < 10; ++i) std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 13), "   ATENCION: ");
    std::getline(lines, line);
    EXPECT_NE(line.find("         TRIQUEL V1.1 no se puede ejecutar. Deberás instalarlo de nuevo,"), std::string::npos);
    std::getline(lines, line);
    EXPECT_NE(line.find("             o pedírselo a alguien que lo tenga. ¡¡Lo sentimos!!"), std::string::npos);
    // 30 Hz from the start for one second.
    std::istringstream sound(ReadText(dir + "/sound.txt"));
    double ms1, ms2;
    int hz1, hz2;
    ASSERT_TRUE(sound >> ms1 >> hz1 >> ms2 >> hz2);
    EXPECT_EQ(hz1, 30);
    EXPECT_EQ(hz2, 0);
    EXPECT_NEAR(ms2 - ms1, 1000, 5);
}

TEST(MenuScript, AChangedInstalledFileEndsAtOnceWithoutAMessage)
{
    std::string dir = FreshGameDir("menu_changed");
    auto bytes = ReadBytes(InstalledPath(dir, 1));
    bytes.push_back('\r');
    RewriteKeepingStamp(InstalledPath(dir, 1), bytes);
    ScriptResult r = RunScript(dir, "wait 100\n");
    EXPECT_EQ(r.exitCode, WarmRestartExitCode);
    EXPECT_EQ(r.output.find("ATENCION"), std::string::npos) << r.output;
}

}  // namespace
