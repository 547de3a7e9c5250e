// Whole visits through the script driver: from the menu's M back to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "band_limited_steps.h"
#include "installed_set.h"
#include "machine.h"
#include "score_files.h"
#include "script_run.h"
#include "tone_analysis.h"

namespace {
const std::string fixedClock = "--clock \"1994-06-11 10:00:00\"";

// Into the game from the menu: the processor answer, the intro cut short, J at the title screen.
std::string IntoGame(char answer)
{
    // Until the level's figure shows: the play screen is up and takes keys.
    return std::string("wait 300\nkey M\nwait 100\nkey ") + answer +
           "\nwait 300\nkey Space\nwait 300\nkey J\nuntil 161 250 10\n";
}

// From the menu to the program's normal end through the farewell screen.
const std::string leaveFromMenu = "wait 300\nkey E\nwait 21000\nkey S\nwait 1000\n";

// The result has exactly 25 entries, so a test can index any screen row even when the dump was
// shorter.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    lines.resize(25);
    return lines;
}

// Both corners are included. Only a 480-line graphics picture can qualify; a shot of the 400-line
// text screen gives false.
bool AllBlack(const Png& png, int x1, int y1, int x2, int y2)
{
    if (png.height != 480) return false;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (png.ColourAt(x, y) != 0) return false;
    return true;
}

// Takes the top left corner in each picture and a size, unlike AllBlack with its two corners, so
// an area can be compared with the same area moved elsewhere.
bool SameArea(const Png& a, int ax, int ay, const Png& b, int bx, int by, int w, int h)
{
    if (a.height != 480 || b.height != 480) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.At(ax + x, ay + y) != b.At(bx + x, by + y)) return false;
    return true;
}

// An entry takes 19 bytes: a length byte, 14 for the name, then the score at offset 15, low byte
// first. Entry 1 therefore has its score in bytes 34 to 37. The table must hold the entry in full,
// as nothing is checked here.
int32_t ScoreOf(const std::vector<uint8_t>& table, int entry)
{
    uint32_t s = 0;
    // Each byte is widened to unsigned before the shift, so a high byte of 128 or more cannot
    // overflow a signed int.
    for (int k = 0; k < 4; ++k) s |= uint32_t(table[std::size_t(entry * 19 + 15 + k)]) << (8 * k);
    return int32_t(s);
}

std::string NameOf(const std::vector<uint8_t>& table, int entry)
{
    const auto* e = &table[std::size_t(entry * 19)];
    // The first byte tells how many characters follow; padding spaces within that length belong to
    // the returned name.
    return std::string(e + 1, e + 1 + e[0]);
}
}  // namespace


TEST(MaboVisit, FromTheMenuThroughQuestionIntroAndTitleBackToTheMenu)
{
    const std::string dir = FreshGameDir("mabo_visit");
    const std::vector<uint8_t> table = ReadBytes(dir + "/record.mab");
    // Three wrong keys come between the two text dumps, so equal dumps show that they changed
    // nothing. After the 3, the intro is left alone for 13 seconds to run out by itself, unlike in
    // IntoGame, where Space cuts it short.
    const ScriptResult run = RunScript(dir,
                                       "wait 300\nkey M\nwait 100\ntext question.txt\n"
                                       "key 1\nkey x\nkey Enter\nwait 100\ntext still.txt\n"
                                       "key 3\nwait 500\nshot intro.png\n"
                                       "wait 13000\nshot title.png\nkey Esc\n" +
                                           leaveFromMenu);
    // In this test file a visit that goes back to the menu and leaves through the farewell ends
    // with code 1; scripts that stop while the game is still running expect 124.
    EXPECT_EQ(run.exitCode, 1) << run.output;

    const std::vector<std::string> question = Lines(ReadText(dir + "/question.txt"));
    const std::string indent(23, ' ');
    EXPECT_EQ(question[9], indent + "2. Procesador 80286.");
    EXPECT_EQ(question[11], indent + "3. Procesador 80386.");
    EXPECT_EQ(question[13], indent + "4. Procesador 80486.");
    EXPECT_EQ(question[15], indent + "¿El tuyo es..(2/3/4)?");
    EXPECT_EQ(ReadText(dir + "/still.txt"), ReadText(dir + "/question.txt")) << "other keys are ignored unechoed";

    // The intro: the picture with its empty read-outs and black playfield, the title word in its window.
    const Png intro = ReadPng(dir + "/intro.png");
    EXPECT_TRUE(AllBlack(intro, 240, 0, 400, 367));
    EXPECT_TRUE(AllBlack(intro, 41, 120, 190, 145));
    EXPECT_TRUE(AllBlack(intro, 505, 101, 520, 148));
    EXPECT_FALSE(AllBlack(intro, 0, 0, 239, 368));
    EXPECT_FALSE(AllBlack(intro, 255, 382, 400, 430));

    // The intro ended by itself; the title screen shows the table and the framed list.
    const Png title = ReadPng(dir + "/title.png");
    EXPECT_FALSE(AllBlack(title, 200, 163, 311, 170)) << "the best entry";
    EXPECT_FALSE(AllBlack(title, 200, 280, 311, 287)) << "the tenth entry";
    // The two points lie on the same line at the left and right sides of the frame, so equal
    // colours there fit one rectangle around the list.
    EXPECT_EQ(title.ColourAt(180, 200), title.ColourAt(460, 200)) << "the frame's outer rectangle";
    EXPECT_FALSE(AllBlack(title, 80, 400, 600, 479)) << "Pulsa J para jugar!!";

    EXPECT_EQ(ReadBytes(dir + "/record.mab"), table) << "Esc saved the table unchanged";
}

TEST(MaboVisit, GameOverThenTheNameIsEnteredInTextModeAndSavedOnEsc)
{
    const std::string dir = FreshGameDir("mabo_game_over");
    // With ten scores of 0, any game with at least one landing is good enough for first place.
    WriteBytes(dir + "/record.mab", HighScoreFile("Nadie", 0));
    // No key is pressed during play: the trios pile up in the spawn column until the game is over.
    // The script waits for the prompt's text instead of a fixed time, since removals can make the
    // game longer.
    const ScriptResult run = RunScript(dir,
                                       IntoGame('2') +
                                           "until text \"Introduce tu nombre\" 200000\ntext name.txt\nshot name.png\n"
                                           "type Ana\nkey Enter\nwait 500\nshot title.png\nkey Esc\n" +
                                           leaveFromMenu,
                                       fixedClock);
    EXPECT_EQ(run.exitCode, 1) << run.output;

    const std::vector<std::string> text = Lines(ReadText(dir + "/name.txt"));
    EXPECT_EQ(text[9], "Enhorabuena. Has conseguido una de las mejores puntuaciones de este juego.");
    EXPECT_EQ(text[10], "Introduce tu nombre:");
    EXPECT_EQ(ReadPng(dir + "/name.png").height, 400) << "the prompt is on the text screen";
    EXPECT_FALSE(AllBlack(ReadPng(dir + "/title.png"), 200, 163, 311, 170));

    const std::vector<uint8_t> table = ReadBytes(dir + "/record.mab");
    // Ten entries of 19 bytes. The size is asserted first because ScoreOf and NameOf index the
    // table without a check.
    ASSERT_EQ(table.size(), 190u);
    EXPECT_EQ(NameOf(table, 0), "Ana           ");
    EXPECT_GT(ScoreOf(table, 0), 0);
    // The new entry goes in at the top and the others move down, so nine of the ten old names
    // remain.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(NameOf(table, i), "Nadie         ");
    // A finished save must leave no record.new beside the table.
    EXPECT_FALSE(std::filesystem::exists(dir + "/record.new"));
}

TEST(MaboVisit, EscDuringPlayLeavesForTheMenuWithoutTheNameEntry)
{
    const std::string dir = FreshGameDir("mabo_esc_in_play_script");
    WriteBytes(dir + "/record.mab", HighScoreFile("Nadie", 0));
    // A sub-step takes about 195 ms, so Esc comes after some 61 of the first trio's 80 sub-steps:
    // in mid-fall, before any landing has scored.
    const ScriptResult run =
        RunScript(dir, IntoGame('2') + "wait 12000\nkey Esc\nwait 300\ntext after.txt\n" + leaveFromMenu, fixedClock);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(ReadText(dir + "/after.txt").find("Introduce"), std::string::npos);
    // The comparison covers the whole file, so leaving during play must neither add an entry nor
    // alter one.
    EXPECT_EQ(ReadBytes(dir + "/record.mab"), HighScoreFile("Nadie", 0));
}

TEST(MaboVisit, PauseHidesOnlyThePlayfieldAndItsEndingKeyActsNext)
{
    const std::string dir = FreshGameDir("mabo_pause");
    // H and K together: the K waiting when the pause begins is thrown away; L ends the pause and moves.
    const ScriptResult run = RunScript(dir,
                                       IntoGame('4') +
                                           "wait 700\nshot before.png\nkey H\nkey K\nwait 200\nshot paused.png\n"
                                           "key L\nwait 50\nshot after.png\n");
    EXPECT_EQ(run.exitCode, 124) << run.output;
    const Png before = ReadPng(dir + "/before.png"), paused = ReadPng(dir + "/paused.png"),
              after = ReadPng(dir + "/after.png");
    EXPECT_FALSE(AllBlack(before, 304, 0, 319, 60));
    EXPECT_TRUE(AllBlack(paused, 240, 0, 400, 367));
    EXPECT_TRUE(SameArea(before, 0, 0, paused, 0, 0, 240, 480)) << "left panel and bottom strip";
    EXPECT_TRUE(SameArea(before, 401, 0, paused, 401, 0, 239, 369)) << "right panel and preview";
    // x = 304 is the spawn column and 320 the next one to the right. Equal pixels also prove that
    // the discarded K did not cycle the trio, as long as its balls are not all of one colour.
    EXPECT_TRUE(SameArea(before, 304, 0, after, 320, 0, 16, 64)) << "moved one column, colours not cycled";
    EXPECT_TRUE(AllBlack(after, 304, 0, 319, 64));
}

TEST(MaboVisit, ShellOutRebuildsThePlayScreenWithoutTheTitleWord)
{
    const std::string dir = FreshGameDir("mabo_shell_out");
    std::string drop;  // one row per press: the first trio lands, the title word is drawn
    // Space finishes only the row in progress, and the first trio has 20 rows to fall, hence 20
    // presses. The short wait lets each one be taken before the next arrives.
    for (int i = 0; i < 20; ++i) drop += "key Space\nwait 1\n";
    // The second wait for the level's figure ends only when the play screen has been rebuilt, so
    // the last shot cannot catch it half drawn.
    const ScriptResult run = RunScript(dir, IntoGame('4') + drop +
                                                "wait 1000\nshot before.png\nkey Q\nuntil text \"Escribe EXIT\"\ntext shell.txt\n"
                                                // the level's figure again, the last thing drawn
                                                "type EXIT\nkey Enter\nuntil 161 250 10\nshot after.png\n");
    EXPECT_EQ(run.exitCode, 124) << run.output;
    EXPECT_NE(ReadText(dir + "/shell.txt").find("Escribe EXIT para volver a Mabo."), std::string::npos);
    const Png before = ReadPng(dir + "/before.png"), after = ReadPng(dir + "/after.png");
    // The landed trio fills rows 19 to 21, which are the 48 pixel lines from 320 to 367.
    EXPECT_FALSE(AllBlack(before, 304, 320, 319, 367)) << "the landed trio";
    // The area also contains the next trio on its way down, so the shell-out must bring it back at
    // the height it had.
    EXPECT_TRUE(SameArea(before, 240, 0, after, 240, 0, 161, 368)) << "the board";
    EXPECT_TRUE(SameArea(before, 401, 0, after, 401, 0, 239, 369)) << "the preview and right panel";
    // The gain read-out between them is redrawn from the trio in play, whose gain starts at 0.
    EXPECT_TRUE(SameArea(before, 0, 0, after, 0, 0, 240, 148)) << "the score";
    EXPECT_TRUE(SameArea(before, 0, 187, after, 0, 187, 240, 182)) << "the level";
    EXPECT_FALSE(AllBlack(before, 240, 384, 410, 432));
    // The word was on the screen before the shell-out, as the line above confirms, so a black
    // window here means that the rebuild leaves it out.
    EXPECT_TRUE(AllBlack(after, 240, 384, 410, 432)) << "the title word is missing";
}

TEST(MaboVisit, MissingFilesStopTheProgramWithTheirMessage)
{
    struct Case {
        const char* name;
        bool removeTable;
        std::string script;
        std::string message;
    };
    // The table is missing from the start and ends the program after the processor answer. The
    // screen file is still there when play begins and is deleted from the command prompt, so its
    // absence shows only when the play screen is rebuilt.
    const Case cases[] = {
        {"high-score table", true, "wait 300\nkey M\nwait 100\nkey 3\nwait 300\ntext end.txt\n",
         "Fichero no encontrado!!"},
        {"screen file removed at the command prompt", false,
         IntoGame('4') + "wait 100\nkey Q\nwait 100\ntype rm MABO.PAN\nkey Enter\nwait 100\ntype exit\nkey Enter\n"
                         "wait 100\ntext end.txt\n",
         "Falta fichero de pantalla!!!"},
    };
    for (const Case& test : cases) {
        // Each case needs its own fresh directory: the second one must have the table that the
        // first removed, or it would stop with the wrong message.
        const std::string dir = FreshGameDir("mabo_missing_file");
        if (test.removeTable) std::filesystem::remove(dir + "/record.mab");
        const ScriptResult run = RunScript(dir, test.script);
        EXPECT_EQ(run.exitCode, 4) << test.name << "\n" << run.output;
        EXPECT_NE(run.output.find(test.message), std::string::npos) << test.name << "\n" << run.output;
    }
}

// The level-up after five landings, heard in the script driver's sound file: 1100 Hz for
// half a second at the timer's pitch (1100.72 Hz), clean in the raw wave, at any rate.
TEST(MaboVisit, TheLevelUpToneIsInTheSoundFileAtTheTimersPitch)
{
    // The first run has the raw speaker at the default 44100 samples a second, the second the
    // default speaker at 48000.
    for (const char* options : {"--speaker raw", "--sound-rate 48000"}) {
        const std::string dir = FreshGameDir("mabo_level_up_sound");
        // Without removals the first five trios fall 20, 17, 14, 11 and 8 rows, as each lands on
        // the one before. That is 70 rows or 280 sub-steps of about 195 ms, some 55 seconds, so
        // the level-up fits into the 60.
        const ScriptResult run = RunScript(dir, IntoGame('3') + "wait 60000\n",
                                           fixedClock + " --sound-log sound.txt --sound-wav sound.wav " + options);
        EXPECT_EQ(run.exitCode, 124) << run.output;
        std::ifstream log(dir + "/sound.txt");
        long on = 0, off = 0;
        int hz = 0, silence = -1;
        // The first two entries of the log are the tone's start and its end, each a time in
        // milliseconds and a frequency, with 0 for silence. A sound before the level-up would show
        // up here as a wrong frequency.
        ASSERT_TRUE(log >> on >> hz >> off >> silence);
        ASSERT_EQ(hz, 1100);
        ASSERT_EQ(silence, 0);
        EXPECT_EQ(off - on, 500);
        int rate = 0;
        const std::vector<float> wave = ReadWav(dir + "/sound.wav", rate);
        ASSERT_EQ(rate, std::string(options).find("48000") != std::string::npos ? 48000 : 44100) << options;
        // Multiplying before dividing keeps the position exact, since 44100 / 1000 would be cut to
        // 44. The delay is added because the wave lags behind the logged time by that many
        // samples.
        const std::size_t start = std::size_t(on * rate / 1000 + BandLimitedSteps::Delay);
        // The measuring window ends 0.47 seconds after the start, so half a second of samples
        // keeps all later indexing inside the wave.
        ASSERT_GT(wave.size(), start + std::size_t(rate) / 2) << options;
        for (std::size_t i = 0; i + 1 < start; ++i) ASSERT_EQ(wave[i], 0.0f) << "a sound before the tone, " << options;
        // Skips the first 20 ms and takes 450 ms, at 44100 that is 882 and 19845 samples, so
        // neither edge of the 500 ms tone disturbs the measurement.
        const std::size_t first = start + std::size_t(rate / 50), count = std::size_t(rate * 45 / 100);
        // The tolerance of 0.05 Hz is narrow enough to tell the timer's 1100.72 Hz from the
        // nominal 1100.
        EXPECT_NEAR(PitchOf(wave, first, count, rate, 1100), machine::SpeakerPitch(1100), 0.05) << options;
        if (std::string(options) == "--speaker raw") {
            const std::vector<float> tone(wave.begin() + std::ptrdiff_t(first), wave.begin() + std::ptrdiff_t(first + count));
            // -60 dB is a thousandth in amplitude. The limit is set for the raw speaker only; the
            // other run is checked for pitch alone.
            EXPECT_LE(AnalyseTone(tone, 0, rate, machine::SpeakerPitch(1100)).AliasDb(), -60);
        }
    }
}
