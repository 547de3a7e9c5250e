// The whole program through the script driver: into a game from the menu,
// an emulated hour of seeded random keys and clicks that never ask to leave,
// then the game's way out, the menu with its pointer, and the farewell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "game_files.h"
#include "graphics.h"

using namespace robust;

namespace {

constexpr int HourMs = 3600 * 1000;

struct Weighted {
    int weight;
    std::string (*make)(std::mt19937&);
};

std::string Line(const std::string& s) { return s + "\n"; }

template <std::size_t N>
std::string OneOf(std::mt19937& r, const char* const (&names)[N])
{
    return names[r() % N];
}

std::string AnyKeyName(std::mt19937& r)
{
    static const std::string chars = "abcdefghijklmoprstuvwxyzABCDEFGHIJKLMOPRSTUVWXYZ0123456789.-";
    return std::string(1, chars[r() % chars.size()]);
}

// Extended keys; PgDn's scan code reads as "Q" where a game takes it as a character.
std::string AnyExtendedKey(std::mt19937& r)
{
    static const char* const names[] = {"Up", "Down", "Left", "Right", "Home", "End", "PgUp",
                                        "Ins", "Del", "F1", "F2", "F10", "F11", "F12"};
    return Line("key " + OneOf(r, names));
}

// The command prompt gets EXIT on a drained key buffer, and nothing else.
std::string CommandPrompt(std::mt19937&) { return "wait 4000\nkey q\ntype EXIT\nkey Enter\n"; }

std::string RandomScript(uint32_t seed, const std::vector<Weighted>& moves)
{
    std::mt19937 r(seed);
    int total = 0;
    for (const Weighted& m : moves) total += m.weight;
    std::string script;
    for (int ms = 0; ms < HourMs;) {
        int pick = int(r() % unsigned(total));
        for (const Weighted& m : moves) {
            if (pick < m.weight) {
                script += m.make(r);
                break;
            }
            pick -= m.weight;
        }
        const int gap = int(5 + r() % 300);
        script += "wait " + std::to_string(gap) + "\n";
        ms += gap;
    }
    return script;
}

std::string Press(int x, int y, int buttons, int holdMs, int releaseX, int releaseY)
{
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons) + "\nwait " +
           std::to_string(holdMs) + "\nmouse " + std::to_string(releaseX) + " " + std::to_string(releaseY) + " 0\n";
}

const std::vector<Weighted> BloqueramaMoves = {
    {30, [](std::mt19937& r) { return Line("key " + std::string(1, "jlkJLK"[r() % 6])); }},
    {25, [](std::mt19937&) { return Line("key Space"); }},
    {3, [](std::mt19937&) { return Line("key c"); }},
    {10, [](std::mt19937& r) { return Line("key " + AnyKeyName(r)); }},
    {5, [](std::mt19937&) { return Line("key Enter"); }},
    {3, [](std::mt19937&) { return Line("key Backspace"); }},
    {4, AnyExtendedKey},
    {2, [](std::mt19937&) { return std::string("key Esc\nkey x\n"); }},  // the box, answered no
    {2, [](std::mt19937&) { return Line("key s"); }},  // another game
    {1, CommandPrompt},
};

const std::vector<Weighted> MaboMoves = {
    {160, [](std::mt19937& r) { return Line("key " + std::string(1, "jlkJLK"[r() % 6])); }},
    {30, [](std::mt19937&) { return Line("key Space"); }},
    {24, [](std::mt19937& r) { return Line("key " + std::to_string(2 + r() % 3)); }},
    {12, [](std::mt19937&) { return Line("key h"); }},
    {32, [](std::mt19937& r) { return Line("key " + AnyKeyName(r)); }},
    {20, [](std::mt19937&) { return Line("key Enter"); }},
    {16, AnyExtendedKey},
    {4, CommandPrompt},
};

const std::vector<Weighted> DinamitorioMoves = {
    {20, [](std::mt19937& r) { return "mouse " + std::to_string(r() % 500) + " " + std::to_string(r() % 480) + " 0\n"; }},
    // Clicks on boards of any size, let go where the mouse has got to; SALIDA is right of x 500.
    {40, [](std::mt19937& r) {
         const int x = int(r() % 480), y = int(r() % 480);
         const bool slip = r() % 4 == 0;
         return Press(x, y, int(1 + r() % 3), int(20 + r() % 400), slip ? x + int(r() % 41) - 20 : x,
                      slip ? y + int(r() % 41) - 20 : y);
     }},
    // NUEVO, Configuración, and the dialog's field, Ok and Cancelar, clicked quickly.
    {10, [](std::mt19937& r) {
         static const int targets[][2] = {{560, 115}, {560, 392}, {540, 332}, {560, 387}, {560, 362}};
         const auto& t = targets[r() % 5];
         return Press(t[0], t[1], 1, int(1 + r() % 15), t[0], t[1]);
     }},
    {8, [](std::mt19937& r) { return Line("key " + std::to_string(r() % 10)); }},
    {4, [](std::mt19937&) { return Line("key Enter"); }},
    {4, [](std::mt19937& r) { return Line("key " + AnyKeyName(r)); }},
    {3, AnyExtendedKey},
    {1, CommandPrompt},
};

struct ScriptSoakCase {
    std::string name;
    std::string enter;                  // from the menu into the game
    const std::vector<Weighted>* moves;
    std::string leave;                  // from wherever the hour ended, back to the menu
    uint32_t seed;
};

// Where the hour ends the game may be at any of its screens; each way out
// below works from all of them and leaves the menu no key of its own.
const ScriptSoakCase Cases[] = {
    {"Bloquerama", "wait 300\nkey B\nwait 300\n", &BloqueramaMoves,
     // A name if one is asked for, the pile left to reach the top, then no to "¿Otra?".
     "type X\nkey Enter\nwait 400000\nkey n\nwait 1000\nkey n\nwait 1000\n", 21},
    {"Mabo", "wait 300\nkey M\nwait 300\n", &MaboMoves,
     // A name if one is asked for (after the GAME OVER. animation, if it is running), then Esc.
     "key 3\nkey Enter\nwait 4000\nkey 3\nkey Enter\nwait 1000\nkey Esc\nwait 1000\n", 22},
    {"Dinamitorio", "wait 300\nkey D\nwait 500\n", &DinamitorioMoves,
     // The mine count ended, the dialog cancelled, SALIDA.
     "key Enter\nwait 200\n" + Press(560, 362, 1, 100, 560, 362) + "wait 300\n" + Press(560, 440, 1, 100, 560, 440) +
         "wait 1000\n",
     23},
};

// The emulated time the script lasts: the sum of its waits.
int64_t ScriptMs(const std::string& script)
{
    int64_t ms = 0;
    for (std::size_t at = script.find("wait "); at != std::string::npos; at = script.find("wait ", at + 5))
        ms += std::atoll(script.c_str() + at + 5);
    return ms;
}

bool PointerDrawnAt(const Png& png, int x, int y)
{
    // Row 5 of the arrow: black outline, four white pixels, black outline.
    if (png.ColourAt(x, y + 5) != Black || png.ColourAt(x + 5, y + 5) != Black) return false;
    for (int c = 1; c <= 4; ++c)
        if (png.ColourAt(x + c, y + 5) != White) return false;
    return true;
}

void PrintTo(const ScriptSoakCase& c, std::ostream* os) { *os << c.name; }

class ScriptSoak : public testing::TestWithParam<ScriptSoakCase> {};

TEST_P(ScriptSoak, AnHourOfRandomPlayThenBackToTheMenuAndTheFarewell)
{
    const ScriptSoakCase& c = GetParam();
    const std::string dir = FreshGameDir("script_soak_" + c.name);
    // The command prompt runs real commands: leave it nothing to find.
    setenv("PATH", "/nonexistent", 1);
    const std::string script = c.enter + RandomScript(c.seed, *c.moves) + c.leave +
                               "mouse 590 150 0\nwait 300\nshot menu.png\nkey E\nwait 21500\nkey S\nwait 1000\n";

    // Mabo's table empty, so that any game played to its end earns a place.
    std::vector<uint8_t> emptyTable;
    for (int i = 0; i < 10; ++i) {
        emptyTable.push_back(14);
        emptyTable.insert(emptyTable.end(), 14, ' ');
        emptyTable.insert(emptyTable.end(), 4, 0);
    }
    WriteBytes(dir + "/" + RecordMab, emptyTable);
    const auto recordsInstalled = ReadBytes(dir + "/" + RecordsBlq);

    const auto start = std::chrono::steady_clock::now();
    const ScriptResult run = RunScript(dir, script, "--clock \"1994-06-11 10:00:00\"");
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double emulated = ScriptMs(script) / 1000.0;
    std::printf("%s: %.0f emulated s in %.1f real s (%.0f×)\n", c.name.c_str(), emulated, real, emulated / real);

    EXPECT_EQ(run.exitCode, 1) << "the farewell ends the program";
    EXPECT_EQ(run.output.find("Runtime error"), std::string::npos) << run.output.substr(0, 2000);
    const Png menu = ReadPng(dir + "/menu.png");
    EXPECT_EQ(menu.ColourAt(367 - 3, 20 - 3), White) << "the menu's buttons are back";
    EXPECT_TRUE(PointerDrawnAt(menu, 590, 150)) << "the menu shows its pointer";

    const auto records = ReadBytes(dir + "/" + RecordsBlq);
    const auto highScores = ReadBytes(dir + "/" + RecordMab);
    EXPECT_EQ(records.size(), 480u);
    EXPECT_EQ(highScores.size(), 190u);
    for (std::size_t e = 0; e < 10; ++e) EXPECT_LE(highScores[19 * e], 14);
    for (std::size_t p = 0; p < 16; ++p) EXPECT_LE(records[30 * p], 10);
    // The games got as far as saving what they were playing for.
    if (c.name == "Bloquerama") {
        EXPECT_NE(records, recordsInstalled);
    }
    if (c.name == "Mabo") {
        EXPECT_GT(Le32(highScores, 15), 0) << "no game earned a place";
    }
    if (const auto settings = BytesIfAny(dir + "/" + ConfigDat)) {
        ASSERT_EQ(settings->size(), 6u);
        const int w = Le16(*settings, 0), h = Le16(*settings, 2), m = Le16(*settings, 4);
        EXPECT_TRUE(w >= 1 && w <= 23 && h >= 1 && h <= 22 && m >= 0 && m < w * h) << w << " " << h << " " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(EachGame, ScriptSoak, testing::ValuesIn(Cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
