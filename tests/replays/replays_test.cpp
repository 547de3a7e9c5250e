// Replays: the file and its reader, the suite's replays of real games, games
// recorded through the script driver and played again, and keeping them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

using namespace std::string_literals;

#include "mabo_game.h"
#include "player.h"
#include "png_file.h"
#include "graphics.h"
#include "recorder.h"
#include "replay_fork_engine.h"
#include "replay_viewer.h"
#include "textscreen.h"
#include "machine.h"
#include "replay_file.h"
#include "replay_shelf.h"
#include "script_run.h"

namespace fs = std::filesystem;
using namespace replay;

namespace {

struct DriverRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

// The script driver with arguments, in dir.
DriverRun Driver(const std::string& dir, const std::string& arguments)
{
    const std::string command = "cd '" + dir + "' && " + TRIQUEL_SCRIPT_DRIVER + " " + arguments + " </dev/null 2>&1";
    DriverRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Spill(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

Replay Load(const std::string& path)
{
    std::string error;
    std::optional<Replay> read = Decode(Slurp(path), error);
    if (!read) throw std::runtime_error(path + ": " + error);
    return *read;
}

const std::string SuiteDir = TRIQUEL_REPLAYS_DIR;

// Plays in the game directory, as the window and the script driver do.
class InGameDir {
public:
    explicit InGameDir(const std::string& dir) : home_(fs::current_path()) { fs::current_path(dir); }
    ~InGameDir() { fs::current_path(home_); }

private:
    fs::path home_;
};

// A small replay with a part of every kind, as a recording would give it.
Replay Sample()
{
    Replay r;
    r.programVersion = "1.1";
    r.installedSet = 0x0123456789ABCDEFull;
    r.start.year = 2026, r.start.month = 12, r.start.day = 21, r.start.hour = 9, r.start.minute = 5;
    r.start.forwardHundredths = 345;
    r.start.nowMicros = 12'345'678;
    r.start.nanosOwed = 999;
    r.start.pollCostNanos = 19500;
    r.start.randSeed = 0xDEADBEEF;
    r.start.pointerCounter = -1, r.start.mouseX = 639, r.start.mouseY = 0, r.start.mouseButtons = 2;
    r.start.keys = std::string("\0\x48q\0", 4);
    r.start.pendingScan = 0x50;
    r.start.graphicsMode = true;
    r.files = {{"Records.Blq", std::string(480, '\x07'), true}, {"Config.dat", "", false}};
    r.carried = "carried state";
    r.claim.game = machine::Game::Dinamitorio;
    r.claim.name = "Ni\xA4o";
    r.claim.width = 9, r.claim.height = 9, r.claim.mines = 10, r.claim.minutes = 1, r.claim.seconds = 12;
    r.claim.outcome = Outcome::Won;
    r.durationMicros = 72'000'000;
    r.returned = false;
    r.events = {{0, EventKind::Mouse, false, 100, 470, 1},   {16667, EventKind::Mouse, false, 0, 479, 0},
                {16667, EventKind::Key, false, 0, 0x4B, 0},  {500000, EventKind::Flush},
                {900000, EventKind::Key, true, 'x', 0, 0},    {900000, EventKind::Wait, true, 16667, 0, 0},
                {916667, EventKind::CommandEnd},              {2000000, EventKind::ClockForward, false, 250, 0, 0}};
    r.screenSums = {1, 2, 0xFFFFFFFF};
    return r;
}

}  // namespace

TEST(ReplayFile, ReadsBackEveryPartItWrote)
{
    const Replay original = Sample();
    std::string error;
    const std::optional<Replay> read = Decode(Encode(original), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(Encode(*read), Encode(original));
    EXPECT_EQ(read->start.nanosOwed, 999u);
    EXPECT_EQ(read->start.keys, original.start.keys);
    EXPECT_EQ(read->claim, original.claim);
    EXPECT_FALSE(read->returned);
    ASSERT_EQ(read->events.size(), original.events.size());
    for (std::size_t i = 0; i < original.events.size(); ++i) {
        const Event &a = read->events[i], &b = original.events[i];
        EXPECT_TRUE(a.micros == b.micros && a.kind == b.kind && a.duringWait == b.duringWait && a.a == b.a &&
                    a.b == b.b && a.c == b.c)
            << "event " << i;
    }
    EXPECT_FALSE(read->files[1].present);
}

// Each bad file: one Spanish sentence, exit code 2 from --verify, and the game directory untouched.
TEST(ReplayFile, BadFilesAreRefusedWithASentenceAndChangeNothing)
{
    const std::string good = Encode(Sample());
    auto with = [](std::function<void(Replay&)> change) {
        Replay r = Sample();
        change(r);
        return Encode(r);
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "vacío"},
        {"wrong magic", "GIF89a" + good.substr(6), "No es un archivo de repetición"},
        {"cut after the magic", good.substr(0, 5), "incompleto"},
        {"truncated", good.substr(0, good.size() / 2), "dañado o incompleto"},
        {"a byte changed", [&] { std::string b = good; b[b.size() / 2] ^= 0x20; return b; }(), "dañado"},
        {"trailing bytes", with([](Replay&) {}) + "xx", "dañado"},
        {"oversized", good + std::string(9u << 20, '\0'), "demasiado grande"},
        {"a name of 10 MB", with([](Replay& r) { r.claim.name.assign(10u << 20, 'A'); }), "demasiado grande"},
        {"a long name", with([](Replay& r) { r.claim.name.assign(200, 'A'); }), "nombre del jugador"},
        {"a later behaviour", with([](Replay& r) { r.behaviourVersion = BehaviourVersion + 1; }), "comportamiento"},
        {"another format", with([](Replay& r) { r.formatVersion = 7; }), "formato (7)"},
        {"time going backwards", with([](Replay& r) { r.events[3].micros = 100; }), "retroceden"},
        {"an event after the end", with([](Replay& r) { r.events.back().micros = r.durationMicros + 1; }),
         "absurdo"},
        {"a day and more", with([](Replay& r) { r.durationMicros = MaxDurationMicros + 1; }), "más de un día"},
        {"a key flood",
         with([](Replay& r) {
             r.events.assign(1000, {3000000, EventKind::Key, false, 'a', 0, 0});
         }),
         "avalancha de teclas"},
        {"more keys at once than the buffer takes",
         with([](Replay& r) {
             r.events.assign(16, {3000000, EventKind::Key, false, 'a', 0, 0});
         }),
         "avalancha de teclas"},
        {"a poll of 1 ns", with([](Replay& r) { r.start.pollCostNanos = 1; }), "velocidad imposible"},
        {"a poll of a second", with([](Replay& r) { r.start.pollCostNanos = 1'000'000'000; }), "velocidad imposible"},
        {"the mouse outside its ranges at the start", with([](Replay& r) { r.start.mouseX = 700; }),
         "ratón en un sitio absurdo"},
        {"a mouse beyond what the driver holds",
         with([](Replay& r) { r.events[0].a = 40000; }), "ratón a un sitio absurdo"},
        {"a file not of the games", with([](Replay& r) { r.files[0].name = "../../.bashrc"; }), "no es de los juegos"},
        {"a game that is none", with([](Replay& r) { r.claim.game = machine::Game(9); }), "fuera de lo posible"},
        {"a command's end in the first layout", with([](Replay& r) { r.formatVersion = 1; }), "tipo desconocido"},
        {"a command's end inside a wait", with([](Replay& r) { r.events[6].duringWait = true; }),
         "en medio de una espera"},
        {"more commands ended at once than could be typed",
         with([](Replay& r) { r.events.assign(31, {3000000, EventKind::CommandEnd}); }), "órdenes terminadas"},
        {"a layout before the first", with([](Replay& r) { r.formatVersion = 0; }), "formato (0)"},
        {"a different installed set", with([](Replay& r) { r.installedSet ^= 1; }), "otro conjunto"},
    };
    const std::string dir = FreshGameDir("replay_bad_files");
    auto snapshot = [&dir] {
        std::string all;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            all += e.path().filename().string() + "\n" + Slurp(e.path().string());
        return all;
    };
    const std::string before = snapshot();
    const std::string file = ScratchDir("replay_bad_file") + "/bad.trq";
    for (const auto& c : cases) {
        Spill(file, c.bytes);
        const DriverRun run = Driver(dir, "--verify " + file);
        EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.what << ": " << run.output;
    }
    // Files that are there but cannot be read, and a replay verified where no installed set is.
    const struct {
        const char* what;
        std::string dir, path;
        const char* says;
    } places[] = {
        {"a file whose reading fails", dir, "/proc/self/mem", "No se puede leer"},
        {"no installed set here", ScratchDir("replay_no_set"), SuiteDir + "/dinamitorio.trq",
         "no hay un conjunto de archivos instalados"},
    };
    for (const auto& c : places) {
        const DriverRun run = Driver(c.dir, "--verify " + c.path);
        EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
    }
    EXPECT_EQ(snapshot(), before);
}

// The suite's replays of real games, made by playing (make_replays.sh): each plays
// exactly, every second's screen and the result as recorded: Bloquerama's rows (four
// at once among them) up to the third level, Mabo's score that asks for a name, the
// board won, and lines typed ahead at a shell-out's prompt.
TEST(SuiteReplays, EachPlaysAsRecordedAndMatchesItsClaim)
{
    const std::string dir = FreshGameDir("replay_suite");
    // Bloquerama's and Mabo's end save their tables: not here, where the replays play.
    const std::vector<uint8_t> records = ReadBytes(dir + "/Records.Blq"), table = ReadBytes(dir + "/record.mab");
    const struct {
        const char* file;
        const char* said;
    } expected[] = {
        {"bloquerama.trq", "nombre: Eva\nresultado: 92391 puntos, 21 líneas, 74 piezas\n"},
        {"mabo.trq", "nombre: Ana\nresultado: 410 puntos, nivel 2\n"},
        {"dinamitorio.trq", "resultado: ganada, tablero 9 × 9, 10 minas, 0:41\n"},
        // The current layout: lines typed ahead of running commands, each command's end marked.
        {"commands.trq", "nombre: Eva\nresultado: 0 puntos, 0 líneas, 0 piezas\n"},
    };
    for (const auto& e : expected) {
        const DriverRun run = Driver(dir, "--verify " + SuiteDir + "/" + e.file);
        EXPECT_EQ(run.exitCode, 0) << e.file << ":\n" << run.output;
        EXPECT_NE(run.output.find(e.said), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\ncoincide"), std::string::npos) << run.output;
        // Its screens are compared every second to the end: the play lasts as long as the recording.
        const Replay replay = Load(SuiteDir + "/" + e.file);
        EXPECT_GE(replay.screenSums.size(), replay.durationMicros / 1000000 - 1) << e.file;
    }
    EXPECT_EQ(ReadBytes(dir + "/Records.Blq"), records);
    EXPECT_EQ(ReadBytes(dir + "/record.mab"), table);
    EXPECT_FALSE(fs::exists(dir + "/Config.dat"));
}

// A play stopped part-way gives back what the game took (the page plays many in one
// process): none of the game's blocks stay held. The sanitizer build's leak check at the
// end of the test says the same of everything else.
TEST(SuiteReplays, APlayStoppedPartWayHoldsNothingOfTheGame)
{
    const std::string dir = FreshGameDir("replay_stopped");
    InGameDir inDir(dir);
    for (const char* name : {"bloquerama.trq", "mabo.trq"}) {
        const Replay replay = Load(SuiteDir + "/" + name);
        PlayOptions options;
        options.stopAtMicros = 5'000'000;
        const uint64_t taken = machine::BlockMark();
        const std::size_t held = machine::BlocksHeld();
        ASSERT_TRUE(Play(replay, options).stopped) << name;
        EXPECT_GT(machine::BlockMark(), taken) << name << ": the game took blocks";
        EXPECT_EQ(machine::BlocksHeld(), held) << name;
    }
}

// Bloquerama's shell-out in the suite's replay: the prompt and what was typed show,
// the command does not run, and its time passes as it did.
TEST(SuiteReplays, AShellOutShowsThePromptAndRunsNothing)
{
    const std::string dir = FreshGameDir("replay_shell_out");
    InGameDir inDir(dir);
    const Replay replay = Load(SuiteDir + "/bloquerama.trq");
    auto wait = std::find_if(replay.events.begin(), replay.events.end(),
                             [](const Event& e) { return e.kind == EventKind::Wait; });
    ASSERT_NE(wait, replay.events.end()) << "the recording ran a command";
    PlayOptions options;
    options.stopAtMicros = wait->micros + 100'000;
    const PlayOutcome outcome = Play(replay, options);
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_TRUE(outcome.stopped);
    const std::string text = textscreen::Dump();
    EXPECT_NE(text.find("C:\\TRIQUEL>echo hola; sleep 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nhola"), std::string::npos) << "the command ran:\n" << text;
    EXPECT_EQ(outcome.partedAtMicros, -1) << outcome.parted;
}

TEST(SuiteReplays, AnEditedClaimOrInputFailsNamingWhereItParts)
{
    const std::string dir = FreshGameDir("replay_edited");
    const std::string scratch = ScratchDir("replay_edited_files");
    Replay claim = Load(SuiteDir + "/bloquerama.trq");
    claim.claim.points += 1000;
    Spill(scratch + "/claim.trq", Encode(claim));
    DriverRun run = Driver(dir, "--verify " + scratch + "/claim.trq");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("resultado distinto en puntos: la grabación dice " + std::to_string(claim.claim.points)),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("primera diferencia"), std::string::npos) << "the play itself is as recorded";

    // The first move left becomes a move right: the screens part at the next second.
    Replay input = Load(SuiteDir + "/bloquerama.trq");
    auto move = std::find_if(input.events.begin(), input.events.end(),
                             [](const Event& e) { return e.kind == EventKind::Key && e.a == 'j'; });
    ASSERT_NE(move, input.events.end());
    move->a = 'l';
    Spill(scratch + "/input.trq", Encode(input));
    run = Driver(dir, "--verify " + scratch + "/input.trq");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string second = std::to_string(move->micros / 1000000 + 1) + ",000000 s";
    EXPECT_NE(run.output.find("primera diferencia a los " + second + ": la pantalla difiere"), std::string::npos)
        << run.output;

    // A command whose end is taken out: the play parts where it ended, and plays on.
    Replay unended = Load(SuiteDir + "/commands.trq");
    auto end = std::find_if(unended.events.rbegin(), unended.events.rend(),
                            [](const Event& e) { return e.kind == EventKind::CommandEnd; });
    ASSERT_NE(end, unended.events.rend());
    const uint64_t endedAt = end->micros;
    unended.events.erase(std::next(end).base());
    Spill(scratch + "/unended.trq", Encode(unended));
    run = Driver(dir, "--verify " + scratch + "/unended.trq");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    char when[32];
    std::snprintf(when, sizeof when, "%llu,%06llu s", (unsigned long long)(endedAt / 1000000),
                  (unsigned long long)(endedAt % 1000000));
    EXPECT_NE(run.output.find("primera diferencia a los "s + when + ": la orden termina donde la grabación no"),
              std::string::npos)
        << run.output;
}

namespace {

// Plays the suite's script for game with a shot at the line before the one that
// starts with mark, the game kept on a shelf as the window keeps it, under keptAs (each
// of them for good: a record table entered, a board won). The replay, stopped at the
// moment of that shot, must show the same picture.
void PlayedAndReplayedShowTheSame(const std::string& game, const std::string& mark, const std::string& keptAs,
                                  const std::string& setup = "")
{
    const std::string dir = FreshGameDir("replay_recorded_" + game);
    if (!setup.empty()) Spill(dir + "/" + setup.substr(0, setup.find(':')), setup.substr(setup.find(':') + 1));
    std::istringstream lines(Slurp(SuiteDir + "/scripts/" + game + ".script"));
    std::string script;
    bool marked = false;
    for (std::string line; std::getline(lines, line);) {
        if (!marked && line.rfind(mark, 0) == 0) {
            script += "now mark\nshot played.png\n";
            marked = true;
        }
        script += line + "\n";
    }
    ASSERT_TRUE(marked);
    const ScriptResult played = RunScript(dir, script, "--clock \"1994-06-11 10:00:00\" --replays shelf");
    const std::size_t at = played.output.find("mark ");
    ASSERT_NE(at, std::string::npos) << played.output;
    const uint64_t markMicros = std::stoull(played.output.substr(at + 5));
    const std::string rec = "shelf/" + keptAs;
    ASSERT_TRUE(fs::exists(dir + "/" + rec)) << [&] {
        std::string kept = "kept:";
        for (const ShelfEntry& e : ListShelf(dir + "/shelf")) kept += " " + fs::path(e.path).filename().string();
        return kept;
    }();
    const Replay replay = Load(dir + "/" + rec);
    const uint64_t since = markMicros - replay.start.nowMicros;

    const DriverRun shot = Driver(dir, "--replay-shot " + rec + " " + std::to_string(since) + " replayed.png");
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    const Png a = ReadPng(dir + "/played.png"), b = ReadPng(dir + "/replayed.png");
    EXPECT_EQ(a.rgb, b.rgb) << game << " at " << since << " µs";
    const DriverRun verified = Driver(dir, "--verify " + rec);
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
}

}  // namespace

// Seeking (playing headless up to a point) shows what playing from the start showed there.
TEST(RecordedPlay, BloqueramaAtGameOver)
{
    PlayedAndReplayedShowTheSame("bloquerama", "key n",
                                 "record_1994-06-11_100000_Bloquerama_Eva_92391puntos-21lineas.trq");
}
TEST(RecordedPlay, MaboInPlay)
{
    PlayedAndReplayedShowTheSame("mabo", "until text", "record_1994-06-11_100000_Mabo_Ana_410puntos-nivel2.trq",
                                 "record.mab:" + std::string(190, '\0'));
}
TEST(RecordedPlay, DinamitorioWon)
{
    PlayedAndReplayedShowTheSame("dinamitorio", "mouse 560 440 1",
                                 "record_1994-06-11_100000_Dinamitorio_ganada-9x9-10minas-0m41s.trq",
                                 std::string("Config.dat:") + "\x09\0\x09\0\x0a\0"s);
}

// A shell-out's prompt names the directory the game was played in, the replay's
// C:\TRIQUEL>: a player who stands at it for whole seconds still plays as recorded.
TEST(RecordedPlay, APromptStandingForSecondsPlaysAsRecorded)
{
    const std::string dir = FreshGameDir("replay_prompt");
    const ScriptResult played = RunScript(dir,
                                          "wait 200\nkey B\nwait 300\ntype Eva\nkey Enter\nwait 500\nkey Q\n"
                                          "wait 2500\ntype echo hola\nkey Enter\nwait 300\ntype exit\nkey Enter\n"
                                          "wait 500\nkey Esc\nwait 300\nkey s\nwait 1000\n",
                                          "--record rec.trq");
    ASSERT_TRUE(fs::exists(dir + "/rec.trq")) << played.output;
    const DriverRun verified = Driver(dir, "--verify rec.trq");
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
}

// Lines typed ahead while a command runs: the next command's line is taken from the
// buffer as soon as the first ends, and keys typed while the second runs find the
// buffer empty. A play that ran both commands' waits as one left the second's line
// in the buffer, dropped the later keys and never left the prompt.
TEST(RecordedPlay, LinesTypedAheadOfRunningCommandsPlayAsRecorded)
{
    const std::string dir = FreshGameDir("replay_typed_ahead");
    // The script's host gives a command a frame of emulated time for each half second
    // it stays quiet: the first sleep has two or three waits, the second at least four,
    // so the echo is typed while the second runs.
    const ScriptResult played = RunScript(dir,
                                          "wait 200\nkey B\nwait 300\ntype Eva\nkey Enter\nwait 500\nkey Q\n"
                                          "wait 500\ntype sleep 0.6\nkey Enter\nwait 10\ntype sleep 2\nkey Enter\n"
                                          "wait 50\ntype echo abcdefg\nkey Enter\nwait 1000\ntype exit\nkey Enter\n"
                                          "wait 500\nkey Esc\nwait 300\nkey s\nwait 1000\n",
                                          "--record rec.trq");
    ASSERT_TRUE(fs::exists(dir + "/rec.trq")) << played.output;
    const Replay replay = Load(dir + "/rec.trq");
    EXPECT_EQ(std::count_if(replay.events.begin(), replay.events.end(),
                            [](const Event& e) { return e.kind == EventKind::CommandEnd; }),
              3);
    const DriverRun verified = Driver(dir, "--verify rec.trq");
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
}

// What a player can do, recorded as the machine took it, reads back and plays: typing
// faster than the buffer empties at a prompt (the host refills it every frame), a mouse
// moved far off the screen (the driver keeps it at its edge).
TEST(RecordedPlay, WhatTheMachineTookReadsBackAndPlays)
{
    std::string fastTyping = "wait 200\nkey B\nwait 300\ntype Eva\nkey Enter\nwait 500\nkey Q\nwait 1500\n";
    for (int frame = 0; frame < 20; ++frame) fastTyping += "type abcdefghijklmn\nwait 17\n";
    fastTyping += "key Enter\nwait 300\ntype exit\nkey Enter\nwait 500\nkey Esc\nwait 300\nkey s\nwait 1000\n";
    const struct {
        const char* what;
        std::string script;
    } plays[] = {
        {"fast typing at a prompt", fastTyping},
        {"a mouse far off the screen", "wait 300\nkey D\nwait 60\nuntil pointer\nmouse 5000 -3000 1\nwait 100\n"
                                       "mouse -20000 900 0\nwait 100\nmouse 110 110 0\nwait 500\n"},
    };
    for (const auto& p : plays) {
        const std::string dir = FreshGameDir("replay_machine_took");
        const ScriptResult played = RunScript(dir, p.script, "--record rec.trq");
        ASSERT_TRUE(fs::exists(dir + "/rec.trq")) << p.what << ": " << played.output;
        const DriverRun verified = Driver(dir, "--verify rec.trq");
        EXPECT_EQ(verified.exitCode, 0) << p.what << ": " << verified.output;
    }
}

namespace {

// The kept replays' names in dir.
std::vector<std::string> KeptNames(const std::string& dir)
{
    std::vector<std::string> names;
    for (const ShelfEntry& e : ListShelf(dir)) names.push_back(fs::path(e.path).filename().string());
    return names;
}

bool AnyStartsWith(const std::vector<std::string>& names, const std::string& prefix)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

}  // namespace

// A visit is kept for good when its record table was written with a new record, in any
// of its games: the record of a first game followed by a second ("¿Otra?"), not a game
// that was ended inside before the table was written.
TEST(RecordedPlay, KeptForGoodWhenTheVisitWroteARecord)
{
    const std::string full = Slurp(SuiteDir + "/scripts/bloquerama.script");
    const std::string lastAnswer = "key n\n";
    ASSERT_EQ(full.rfind(lastAnswer), full.size() - lastAnswer.size() - std::string("wait 1000\n").size());
    const std::string playedTwice = full.substr(0, full.rfind(lastAnswer)) +
                                    "key s\nwait 600\nkey Esc\nwait 300\nkey s\nwait 1000\n";
    std::string endedInside;  // the same game, the program ended two thirds of the way in
    std::istringstream lines(full);
    std::string line;
    for (int n = 0; n < 2000 && std::getline(lines, line); ++n) endedInside += line + "\n";
    const struct {
        const char* what;
        std::string script;
        bool forGood;
    } visits[] = {{"a record, then a second game", playedTwice, true}, {"ended inside a good game", endedInside, false}};
    for (const auto& v : visits) {
        const std::string dir = FreshGameDir("replay_visit");
        RunScript(dir, v.script, "--clock \"1994-06-11 10:00:00\" --replays shelf");
        const std::vector<std::string> kept = KeptNames(dir + "/shelf");
        ASSERT_EQ(kept.size(), 1u) << v.what;
        EXPECT_EQ(AnyStartsWith(kept, "record_"), v.forGood) << v.what << ": " << kept[0];
    }
}

// Mabo's player is the one whose name went into the table, never an older entry's of the
// same score: 160 points, as the tenth entry holds, do not enter it.
TEST(Recorder, MaboNamesOnlyTheEntryTheVisitAdded)
{
    const std::string dir = FreshGameDir("replay_mabo_name");
    InGameDir inDir(dir);
    for (int i = 0; i < mabo::TableSize; ++i) {
        mabo::highScores[std::size_t(i)].SetName(i == 9 ? "Zoe" : "Ana");
        mabo::highScores[std::size_t(i)].score = 1000 - 84 * i;  // the tenth holds 244
    }
    mabo::highScores[9].score = 160;
    const auto table = mabo::EncodeTable();
    WriteBytes("record.mab", {table.begin(), table.end()});
    std::vector<Replay> kept;
    {
        Recorder recorder([&kept](const Replay& r) { kept.push_back(r); });
        machine::GameStarting(machine::Game::Mabo);
        mabo::score = 160;
        machine::GameEnded();
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].claim.name, "") << "another player's record";
    EXPECT_FALSE(KeptForGood(kept[0]));
}

TEST(ReplayShelf, KeepsRecordsForGoodAndTheLastTwentyOthers)
{
    const std::string dir = ScratchDir("replay_shelf") + "/replays";
    std::string error;
    for (int game = 0; game < 25; ++game) {
        Replay r = Sample();
        r.claim.game = machine::Game::Bloquerama;
        r.claim.name = "Eva";
        r.claim.points = game;
        r.claim.outcome = Outcome::Unfinished;
        r.start.nowMicros = uint64_t(game) * 60'000'000;  // a game a minute
        r.madeTable = game == 0 || game == 24;
        ASSERT_TRUE(Keep(r, dir, error)) << error;
    }
    const std::vector<ShelfEntry> kept = ListShelf(dir);
    ASSERT_EQ(kept.size(), 22u);
    EXPECT_TRUE(kept.front().forGood) << "the newest made the table";
    EXPECT_EQ(kept.front().claim.points, 24);
    EXPECT_TRUE(kept.back().forGood) << "the first game is kept for good";
    EXPECT_EQ(kept.back().claim.points, 0);
    EXPECT_EQ(kept[kept.size() - 2].claim.points, 4) << "games 1 to 3 were dropped, oldest first";
    // A shelf that cannot be written says so and leaves what is kept as it was.
    fs::remove_all(dir + "-blocked");
    WriteBytes(dir + "-blocked", {});  // a file where the folder would go
    EXPECT_FALSE(Keep(Sample(), dir + "-blocked", error));
    EXPECT_NE(error.find("No se puede guardar la repetición"), std::string::npos) << error;
    EXPECT_EQ(ListShelf(dir).size(), 22u);
    // Named by the game's start: the session's start, the 3.45 s the clock was set forward, emulated time.
    EXPECT_TRUE(fs::exists(dir + "/record_2026-12-21_090503_Bloquerama_Eva_0puntos-0lineas.trq"));
}

namespace {

Replay BloqueramaBy(const std::string& name, int points)
{
    Replay r = Sample();
    r.claim.game = machine::Game::Bloquerama;
    r.claim.name = name;
    r.claim.points = points;
    r.claim.outcome = Outcome::Unfinished;
    return r;
}

}  // namespace

// The others go by when they were kept: a game whose start clock was set years back is
// the newest kept, not the first dropped. Names keep their letters, Ñ as N.
TEST(ReplayShelf, DropsTheOldestKeptAndNamesWithPlainLetters)
{
    const std::string dir = ScratchDir("replay_shelf_order") + "/replays";
    std::string error;
    for (int game = 0; game < KeptOthers; ++game) ASSERT_TRUE(Keep(BloqueramaBy("Eva", game), dir, error)) << error;
    Replay early = BloqueramaBy("\xA5O 9 \x82", 99);  // "ÑO 9 é"
    early.start.year = 1990;
    ASSERT_TRUE(Keep(early, dir, error)) << error;
    const std::vector<ShelfEntry> kept = ListShelf(dir);
    ASSERT_EQ(kept.size(), std::size_t(KeptOthers));
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const ShelfEntry& e) { return e.claim.points == 99; }))
        << "the game just kept was dropped";
    EXPECT_FALSE(std::any_of(kept.begin(), kept.end(), [](const ShelfEntry& e) { return e.claim.points == 0; }))
        << "the first kept stays";
    EXPECT_TRUE(fs::exists(dir + "/partida_1990-12-21_090515_Bloquerama_NO-9-e_99puntos-0lineas.trq"));
}

// Programs keeping replays of the same name at once keep every one of them.
TEST(ReplayShelf, TwoProgramsKeepingTheSameNameKeepBoth)
{
    const std::string dir = ScratchDir("replay_shelf_race") + "/replays";
    fs::create_directories(dir);
    constexpr int Programs = 4, Each = 25;
    Replay record = BloqueramaBy("Eva", 1);
    record.madeTable = true;  // kept for good: none is dropped
    std::vector<pid_t> children;
    for (int p = 0; p < Programs; ++p)
        if (const pid_t child = fork(); child == 0) {
            std::string error;
            for (int n = 0; n < Each; ++n)
                if (!Keep(record, dir, error)) _exit(1);
            _exit(0);
        } else {
            children.push_back(child);
        }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ListShelf(dir).size(), std::size_t(Programs * Each));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), Programs * Each) << "no temporary left";
}


// A save killed anywhere leaves at most its own new file, which the next save removes,
// with what saves of the earlier layout left; what only looks like one stays: a live
// save's (held locked), names no save gives, a file with a second link, a link, a folder.
TEST(ReplayShelf, AKilledSavesNewFileGoesWithTheNextSaveAndNothingElse)
{
    const std::string dir = ScratchDir("replay_shelf_killed") + "/replays";
    fs::create_directories(dir);
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    const char* kept[] = {".a.trq.guardando.live01", ".a.trq.guardando.ab-def", ".a.trq.guardando",
                          ".a.trq.guardando.abcdefg", ".a.png.guardando.abcdef", ".a.trq.guardando.linked",
                          "hard-link", ".a.guardando.nuevo"};
    for (const char* name : kept) WriteBytes(dir + "/" + name, mine);
    fs::remove(dir + "/hard-link");
    fs::create_hard_link(dir + "/.a.trq.guardando.linked", dir + "/hard-link");
    fs::create_symlink("hard-link", dir + "/.a.trq.guardando.symlnk");
    fs::create_directory(dir + "/.a.trq.guardando.folder");
    const std::string earlier = dir + "/.a.trq.4242.guardando.nuevo.Ab12Cd";
    WriteBytes(earlier, mine);
    const int live = open((dir + "/.a.trq.guardando.live01").c_str(), O_RDONLY);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    const std::vector<std::string> links = {".a.trq.guardando.symlnk", ".a.trq.guardando.folder"};
    std::set<std::string> placed(std::begin(kept), std::end(kept));
    placed.insert(links.begin(), links.end());
    placed.insert(fs::path(earlier).filename().string());
    // The saves' own new files, whatever their names.
    auto leftovers = [&] {
        int n = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            n += name.find(".guardando") != std::string::npos && !placed.count(name);
        }
        return n;
    };

    const Replay game = BloqueramaBy("Eva", 1);
    std::mt19937 random(1);
    constexpr int Kills = 200;
    int killedMidSave = 0, mostLeft = 0;
    for (int i = 0; i < Kills; ++i) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t saver = fork();
        if (saver == 0) {
            close(ready[0]);
            std::string error;
            for (bool first = true;; first = false) {
                if (!Keep(game, dir, error)) _exit(1);
                if (first && write(ready[1], "s", 1) != 1) _exit(2);
            }
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the saving process did not start";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself, status " << status;
        const int left = leftovers();
        killedMidSave += left > 0;
        mostLeft = std::max(mostLeft, left);
    }
    EXPECT_LE(mostLeft, 1) << "new files of earlier kills were still there";
    std::printf("%d kills, %d with a new file left, at most %d at once\n", Kills, killedMidSave, mostLeft);
    std::string error;
    ASSERT_TRUE(Keep(game, dir, error)) << error;
    close(live);
    EXPECT_EQ(leftovers(), 0);
    EXPECT_FALSE(fs::exists(earlier));
    for (const char* name : kept) EXPECT_EQ(ReadBytes(dir + "/" + name), mine) << name;
    for (const std::string& name : links) EXPECT_TRUE(fs::exists(fs::symlink_status(dir + "/" + name))) << name;
    EXPECT_EQ(ListShelf(dir).size(), std::size_t(KeptOthers));
}

// Where replays go follows the starter's rule; nowhere to keep them, or a folder or file
// that cannot be read, is said as such, not shown as an empty list.
TEST(ReplayShelf, FollowsTheStartersRuleAndSaysWhatCannotBeRead)
{
    const std::string home = ScratchDir("replay_shelf_home");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(DefaultShelf(), home + "/.local/share/triquel/replays") << "a relative XDG_DATA_HOME counts as unset";
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    EXPECT_EQ(DefaultShelf(), home + "/data/triquel/replays");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(DefaultShelf(), "");
    std::string error;
    {
        InGameDir inDir(ScratchDir("replay_shelf_nowhere"));
        EXPECT_FALSE(Keep(Sample(), DefaultShelf(), error));
        EXPECT_NE(error.find("no hay dónde"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(".")) << "nothing written here";
    }

    const std::string dir = ScratchDir("replay_shelf_unreadable");
    fs::create_symlink("/proc/self/mem", dir + "/unreadable.trq");
    std::string problem;
    EXPECT_TRUE(ListShelf(dir, &problem).empty());
    EXPECT_NE(problem.find("No se puede leer"), std::string::npos) << problem;
    ReplayViewer viewer(std::make_unique<ForkEngine>());
    viewer.ShowList(dir);
    EXPECT_EQ(viewer.Message(), problem);
}

// A replay file that grows while it is read (another program appending to it) is read
// up to the bound and no further: the reader's peak memory stays near the bound.
TEST(ReplayShelf, AGrowingFileIsReadOnlyToTheBound)
{
    const std::string path = ScratchDir("replay_growing") + "/growing.trq";
    Spill(path, Encode(Sample()));
    const pid_t child = fork();
    if (child == 0) {
        std::thread writer([&path] {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            const std::string chunk(1u << 20, 'x');
            for (int n = 0; n < 200 && out; ++n) out.write(chunk.data(), std::streamsize(chunk.size())).flush();
        });
        std::error_code ec;
        while (fs::file_size(path, ec) < (1u << 20)) std::this_thread::yield();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        std::string error;
        const bool read = LoadReplay(path, error).has_value();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        writer.join();
        // The bound a few times over (the string grown to it, a sanitizer's quarantine of what
        // it grew from), far below the 200 MB the writer appends.
        _exit(!read && after.ru_maxrss - before.ru_maxrss < 6 * long(MaxFileBytes / 1024) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "read more than the bound";
}

namespace {

std::vector<uint8_t> ShotPixels(const std::string& dir, uint64_t micros)
{
    const DriverRun run = Driver(dir, "--replay-shot " + SuiteDir + "/bloquerama.trq " + std::to_string(micros) + " at.png");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const Png png = ReadPng(dir + "/at.png");
    std::vector<uint8_t> colours;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) colours.push_back(uint8_t(png.ColourAt(x, y)));
    return colours;
}

}  // namespace

// The viewer's engine: on, back and on again, each point showing what playing to it shows,
// while the program that watches keeps its own machine.
TEST(ReplayEngine, SeeksBackAndOnShowingWhatPlayingThereShows)
{
    const std::string dir = FreshGameDir("replay_engine");
    InGameDir inDir(dir);
    ForkEngine engine;
    std::string error;
    ASSERT_TRUE(engine.Open(Load(SuiteDir + "/bloquerama.trq"), error)) << error;
    for (uint64_t to : {6'000'000ull, 2'000'000ull, 4'000'000ull}) {
        engine.SeekTo(to);
        const uint64_t reached = engine.RunTo(to, UINT64_MAX);  // a seek that took long gets there
        EXPECT_GE(reached, to);
        EXPECT_LT(reached, to + 200'000) << "the first frame at or after it (a delay is one step)";
        EXPECT_EQ(engine.Picture().pixels, ShotPixels(dir, reached)) << "at " << reached;
    }
    EXPECT_FALSE(engine.Ended());
    // As fast as it goes, with a budget of real time: on by more than a frame, not past the end.
    const uint64_t from = engine.SeekTo(0);
    const uint64_t fast = engine.RunTo(UINT64_MAX, 20'000);
    EXPECT_GT(fast, from + machine::FrameMicros);
    EXPECT_EQ(engine.RunTo(UINT64_MAX, UINT64_MAX), Load(SuiteDir + "/bloquerama.trq").durationMicros);
    EXPECT_TRUE(engine.Ended());
}

// Watching leaves nothing behind: each seek back and each replay left before its end
// ends a child that played in a temporary directory.
TEST(ReplayEngine, LeavesNoTemporaryDirectory)
{
    const std::string dir = FreshGameDir("replay_engine_temporaries");
    const std::string temporaries = ScratchDir("replay_engine_tmp");
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string kept = tmpdir ? tmpdir : "";
    setenv("TMPDIR", temporaries.c_str(), 1);
    {
        InGameDir inDir(dir);
        ForkEngine engine;
        std::string error;
        ASSERT_TRUE(engine.Open(Load(SuiteDir + "/mabo.trq"), error)) << error;
        for (uint64_t to : {3'000'000ull, 1'000'000ull, 2'000'000ull, 500'000ull}) engine.SeekTo(to);
        engine.Close();
        EXPECT_EQ(std::distance(fs::directory_iterator(temporaries), {}), 0) << "left after a close";
        ASSERT_TRUE(engine.Open(Load(SuiteDir + "/mabo.trq"), error)) << error;
        engine.SeekTo(2'000'000);
    }  // the engine goes with the viewer
    if (tmpdir) setenv("TMPDIR", kept.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(std::distance(fs::directory_iterator(temporaries), {}), 0);
}

namespace {

// An engine whose replay sounds 880 Hz from 1 s to 20 s and nothing else, 40 s long.
class ToneEngine : public ReplayEngine {
public:
    bool Open(const replay::Replay&, std::string&) override { return true; }
    uint64_t RunTo(uint64_t to, uint64_t) override { return Go(std::max(to, at_)); }
    uint64_t SeekTo(uint64_t to) override
    {
        if (to < at_) at_ = 0, changes_.clear();
        return Go(to);
    }
    const frame::Picture& Picture() const override { return picture_; }
    std::vector<std::pair<uint64_t, int>> TakeSpeakerChanges() override { return std::move(changes_); }
    bool Ended() const override { return at_ >= 40'000'000; }
    void Close() override {}

private:
    uint64_t Go(uint64_t to)
    {
        for (uint64_t edge : {1'000'000ull, 20'000'000ull})
            if (at_ < edge && to >= edge) changes_.emplace_back(edge, edge == 1'000'000 ? 880 : 0);
        return at_ = to;
    }
    uint64_t at_ = 0;
    std::vector<std::pair<uint64_t, int>> changes_;
    frame::Picture picture_;
};

}  // namespace

// After a seek the speaker sounds what the machine's speaker does at the new point: a
// tone left on one side of the seek neither goes on sounding nor is lost on the other.
TEST(ReplayViewer, AfterASeekTheSpeakerSoundsWhatItDoesThere)
{
    const std::string shelf = ScratchDir("replay_viewer_tone");
    Replay r = Sample();
    r.durationMicros = 40'000'000;
    Spill(shelf + "/tone.trq", Encode(r));
    ReplayViewer viewer(std::make_unique<ToneEngine>());
    ASSERT_TRUE(viewer.Watch(shelf + "/tone.trq", true)) << viewer.Message();
    viewer.Tick(2'000'000);
    auto pitchAfter = [&viewer] {
        const auto changes = viewer.TakeSpeakerChanges();
        return changes.empty() ? -1 : changes.back().second;  // -1: nothing said
    };
    EXPECT_EQ(pitchAfter(), 880);
    viewer.SeekTo(25'000'000);
    EXPECT_EQ(pitchAfter(), 0) << "a seek past the tone's end leaves it sounding";
    viewer.SeekTo(5'000'000);
    EXPECT_EQ(pitchAfter(), 880) << "a seek back into the tone drops it";
    viewer.Typed('2');  // not heard at 2×
    viewer.Tick(10'000'000);
    viewer.Typed('1');
    viewer.Tick(16'667);
    EXPECT_EQ(pitchAfter(), 0) << "the tone ended while not heard";
}

namespace {

// Waits for the play to reach a point the viewer has asked for: a loaded machine's
// child may answer after the frame that asked, and a later frame takes the answer.
void Settle(ReplayViewer& viewer, uint64_t wanted)
{
    for (int frames = 0; frames < 1000 && viewer.Moving() && viewer.Position() < wanted; ++frames) viewer.Tick(0);
}

}  // namespace

// A replay whose file claims more than its play gives is watched to its end with what
// the play computed, and the file's claim said beside it.
TEST(ReplayViewer, AtTheEndSaysWhatThePlayComputedAndAFalseClaim)
{
    const std::string dir = FreshGameDir("replay_viewer_claim");
    InGameDir inDir(dir);
    Replay boasted = Load(SuiteDir + "/bloquerama.trq");
    const int32_t played = boasted.claim.points;
    boasted.claim.points *= 10;
    Spill(dir + "/boasted.trq", Encode(boasted));
    Spill(dir + "/true.trq", Encode(Load(SuiteDir + "/bloquerama.trq")));
    for (const char* name : {"true.trq", "boasted.trq"}) {
        auto engine = std::make_unique<ForkEngine>();
        ForkEngine* seen = engine.get();
        ReplayViewer viewer(std::move(engine));
        ASSERT_TRUE(viewer.Watch(dir + "/" + name, true)) << viewer.Message();
        viewer.Key(keys::Named::End);
        Settle(viewer, viewer.Duration());
        ASSERT_TRUE(seen->Ended());
        ASSERT_TRUE(seen->Computed());
        EXPECT_EQ(seen->Computed()->points, played) << name;
        const frame::Picture& picture = viewer.Picture();
        const int y = 480 - 28 - 10;  // the line above the bar
        const bool red = std::count(picture.pixels.begin() + y * 640, picture.pixels.begin() + (y + 1) * 640, Red) > 0;
        EXPECT_EQ(red, std::string(name) == "boasted.trq") << name;
        if (red) png_file::Write(ScratchDir("replay_viewer_claim_shot") + "/boasted.png", picture);
    }
    // The list shows what each one's play gives, the false claim marked in light red.
    const std::string shelf = dir + "/shelf";
    fs::create_directories(shelf);
    fs::copy_file(dir + "/boasted.trq", shelf + "/boasted.trq");
    fs::copy_file(dir + "/true.trq", shelf + "/true.trq");  // the first row, the one chosen
    ReplayViewer viewer(std::make_unique<ForkEngine>());
    viewer.ShowList(shelf);
    const frame::Picture& list = viewer.Picture();
    png_file::Write(ScratchDir("replay_viewer_claim_list") + "/list.png", list);
    auto redIn = [&list](int row) {
        return std::count(list.pixels.begin() + (72 + 16 * row) * 640, list.pixels.begin() + (88 + 16 * row) * 640,
                          LightRed);
    };
    EXPECT_EQ(redIn(0), 0);
    EXPECT_GT(redIn(1), 0) << "the false claim unmarked";
}

// A replay that asks for a day of play (a board left standing) keeps the viewer
// answering: a seek to its end gives the frame back while the play goes on to it.
TEST(ReplayViewer, ADayOfPlayKeepsTheViewerAnswering)
{
    const std::string dir = FreshGameDir("replay_viewer_day");
    InGameDir inDir(dir);
    Replay day = Load(SuiteDir + "/dinamitorio.trq");
    constexpr uint64_t Kept = 10'000'000;
    day.durationMicros = MaxDurationMicros;
    day.returned = false;
    while (day.events.back().micros > Kept) day.events.pop_back();
    day.screenSums.resize(Kept / 1000000);
    Spill(dir + "/day.trq", Encode(day));
    ReplayViewer viewer(std::make_unique<ForkEngine>());
    ASSERT_TRUE(viewer.Watch(dir + "/day.trq", true)) << viewer.Message();
    viewer.Key(keys::Named::End);
    viewer.Tick(machine::FrameMicros);
    EXPECT_LT(viewer.Position(), viewer.Duration()) << "the frame waited for a day of play";
    viewer.Key(keys::Named::Home);
    viewer.Tick(machine::FrameMicros);
    EXPECT_LT(viewer.Position(), 1'000'000u);
    viewer.Key(keys::Named::Escape);
    EXPECT_TRUE(viewer.Done());
}


TEST(ReplayViewer, ListsKeptReplaysAndControlsThePlay)
{
    const std::string dir = FreshGameDir("replay_viewer");
    const std::string shelf = dir + "/shelf";
    fs::create_directories(shelf);
    for (const char* name : {"bloquerama.trq", "mabo.trq", "dinamitorio.trq"})
        fs::copy_file(SuiteDir + "/" + name, shelf + "/" + name);
    InGameDir inDir(dir);
    ReplayViewer viewer(std::make_unique<ForkEngine>());
    viewer.ShowList(shelf);
    EXPECT_EQ(viewer.Status(), "repeticiones guardadas");
    EXPECT_EQ(viewer.Picture().pixels.size(), 640u * 480u);
    // The three, newest first (Mabo was recorded last): Bloquerama is the third.
    viewer.Key(keys::Named::Down);
    viewer.Key(keys::Named::Down);
    viewer.Key(keys::Named::Enter);
    ASSERT_EQ(viewer.Status().rfind("repetición 0:00 / 3:18", 0), 0u) << viewer.Status();
    viewer.Typed('4');
    viewer.Tick(1'000'000);
    Settle(viewer, 4'000'000);
    EXPECT_NEAR(double(viewer.Position()), 4e6, 2e5) << "a second at 4×";
    viewer.Key(keys::Named::Right);
    Settle(viewer, 14'000'000);
    EXPECT_GE(viewer.Position(), 14'000'000u) << "10 s on";
    EXPECT_LT(viewer.Position(), 14'400'000u);
    viewer.Key(keys::Named::Left);
    viewer.Key(keys::Named::Left);
    EXPECT_NEAR(double(viewer.Position()), 0, 2e4) << "back past the start stops there";
    viewer.Key(keys::Named::Space);
    viewer.Tick(1'000'000);
    EXPECT_NEAR(double(viewer.Position()), 0, 2e4) << "paused";
    viewer.Typed('.');
    EXPECT_NEAR(double(viewer.Position()), double(machine::FrameMicros), 2e4) << "one frame on";
    viewer.Click(320, 470);  // the middle of the bar
    EXPECT_NEAR(double(viewer.Position()), double(Load(SuiteDir + "/bloquerama.trq").durationMicros) / 2, 1e6);
    viewer.Key(keys::Named::Escape);
    EXPECT_EQ(viewer.Status(), "repeticiones guardadas");
    EXPECT_FALSE(viewer.Done());
    viewer.Key(keys::Named::Escape);
    EXPECT_TRUE(viewer.Done());
}
