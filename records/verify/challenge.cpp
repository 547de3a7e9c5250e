#include "challenge.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>

#include "game_carry.h"
#include "installed_set.h"
#include "machine.h"
#include "recorder.h"

#ifndef TRIQUEL_VERSION
#define TRIQUEL_VERSION "?"
#endif

namespace records::verify {

namespace {

// Each game's state as the program starts, taken before anything can have run a game.
const std::array<std::string, 4> firstVisit = {
    std::string(),
    replay::CaptureCarried(machine::Game::Bloquerama),
    replay::CaptureCarried(machine::Game::Mabo),
    replay::CaptureCarried(machine::Game::Dinamitorio),
};

// Config.dat: width, height and mines, 16-bit little-endian each.
std::string SettingsRecord(const Category& c)
{
    std::string bytes;
    for (int v : {c.width, c.height, c.mines}) {
        bytes += char(v & 0xFF);
        bytes += char((v >> 8) & 0xFF);
    }
    return bytes;
}

}  // namespace

std::optional<InstalledSet> LoadInstalledSet(const std::string& dir, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path home = fs::current_path(ec);
    if (ec || chdir(dir.c_str()) != 0) {
        error = "No se puede entrar en el directorio de los archivos instalados.";
        return std::nullopt;
    }
    InstalledSet set;
    set.dir = fs::absolute(".", ec).lexically_normal().string();
    if (!set.dir.empty() && set.dir.back() == '/' && set.dir.size() > 1) set.dir.pop_back();
    set.identity = replay::InstalledSetIdentity();
    set.shipped = replay::ReadKeptFiles();
    fs::current_path(home, ec);
    if (set.identity == 0) {
        error = "Falta alguno de los archivos instalados en su directorio.";
        return std::nullopt;
    }
    return set;
}

std::string CheckStartClock(const StartClock& c)
{
    namespace chrono = std::chrono;
    const chrono::year_month_day date{chrono::year(c.year), chrono::month(unsigned(c.month)),
                                      chrono::day(unsigned(c.day))};
    if (c.year < 1980 || c.year > 2099 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || !date.ok())
        return "La fecha de salida no es una fecha entre 1980 y 2099.";
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return "La hora de salida no es una hora del día.";
    return {};
}

StartClock RandomStartClock()
{
    namespace chrono = std::chrono;
    const auto now = chrono::system_clock::now();
    const chrono::year_month_day date{chrono::floor<chrono::days>(now)};
    std::random_device source;
    const unsigned second = std::uniform_int_distribution<unsigned>(0, 86399)(source);
    return {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), int(second / 3600),
            int(second / 60 % 60), int(second % 60)};
}

machine::StartState MenuStartState(const StartClock& clock)
{
    // As the launcher's menu leaves the machine when a key chooses a game 300 ms after the
    // program started: the pointer hidden, the menu's last drawing settings, nothing waiting.
    machine::StartState s;
    s.year = clock.year, s.month = clock.month, s.day = clock.day;
    s.hour = clock.hour, s.minute = clock.minute, s.second = clock.second;
    s.forwardHundredths = 0;
    s.nowMicros = 300171;
    s.nanosOwed = 400;
    s.pollCostNanos = machine::PollCostMicros * 1000;
    s.randSeed = 0;  // every game seeds its own from the clock
    s.pointerCounter = -1, s.mouseX = 320, s.mouseY = 240, s.mouseButtons = 0;
    s.minX = 0, s.maxX = 639, s.minY = 0, s.maxY = 479;
    s.keys.clear();
    s.pendingScan = -1;
    s.colour = 1, s.fillColour = 8, s.background = 0, s.font = 1, s.textSize = 1, s.horizontal = 1, s.vertical = 2;
    s.graphicsMode = true;
    s.speakerHz = 0;
    return s;
}

std::string FirstVisitCarried(machine::Game game)
{
    const std::size_t i = std::size_t(game);
    return i < firstVisit.size() ? firstVisit[i] : std::string();
}

replay::Replay IssueStart(const Category& category, const StartClock& clock, const InstalledSet& set)
{
    replay::Replay r;
    r.programVersion = TRIQUEL_VERSION;
    r.installedSet = set.identity;
    r.start = MenuStartState(clock);
    r.files = set.shipped;
    if (category.game == machine::Game::Dinamitorio)
        for (replay::KeptFile& f : r.files)
            if (f.name == "Config.dat") f.present = true, f.bytes = SettingsRecord(category);
    r.carried = FirstVisitCarried(category.game);
    r.claim.game = category.game;
    r.durationMicros = 0;
    r.returned = true;
    return r;
}

std::string IssueStartBytes(const Category& category, const StartClock& clock, const InstalledSet& set)
{
    return replay::Encode(IssueStart(category, clock, set));
}

std::string StartBytes(const replay::Replay& replay)
{
    replay::Replay start;
    start.formatVersion = replay.formatVersion;
    start.behaviourVersion = replay.behaviourVersion;
    start.installedSet = replay.installedSet;
    start.start = replay.start;
    start.files = replay.files;
    start.carried = replay.carried;
    start.claim.game = replay.claim.game;
    return replay::Encode(start);
}

}  // namespace records::verify
