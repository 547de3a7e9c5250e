// The start a ranked game must play from: a replay with no input holding the
// machine's state as the launcher's menu leaves it when it calls the game's
// entry, at a start clock the server chooses, with the installed score files
// as shipped, Dinamitorio's settings file set to the category's board, and
// nothing carried from an earlier visit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "category.h"
#include "replay_file.h"

namespace records::verify {

// The date and time of day the game's clock starts at.
struct StartClock {
    int year = 1994, month = 6, day = 11, hour = 10, minute = 0, second = 0;
    bool operator==(const StartClock&) const = default;
};

// The installed set a server issues and plays on: its directory, its identity,
// the score files as shipped in it.
struct InstalledSet {
    std::string dir;
    uint64_t identity = 0;
    std::vector<replay::KeptFile> shipped;  // Records.Blq, record.mab, Config.dat as they are in dir
};

// Reads the installed set in dir; nothing, with error set (Spanish), when a file is missing.
// It changes the current directory for a moment: call it before other threads start.
std::optional<InstalledSet> LoadInstalledSet(const std::string& dir, std::string& error);

// Empty when clock is a date and time the machine's clock can start at (years 1980–2099);
// otherwise why not (Spanish).
std::string CheckStartClock(const StartClock& clock);
// A clock for a fresh challenge: today's UTC date at a time of day drawn from the system's
// random source (the games seed from the time of day alone, so it decides every board and
// piece). A daily challenge draws one the first time it is asked for and keeps it.
StartClock RandomStartClock();

// The start, as a replay with no input (category and clock already checked).
replay::Replay IssueStart(const Category& category, const StartClock& clock, const InstalledSet& set);
// Its file's bytes: what the server keeps and hands to the client to start the game from.
std::string IssueStartBytes(const Category& category, const StartClock& clock, const InstalledSet& set);

// The machine's state when the launcher calls a game's entry from its menu, at clock.
machine::StartState MenuStartState(const StartClock& clock);
// What a game keeps from a visit before it when the program has just started (its first visit).
std::string FirstVisitCarried(machine::Game game);

// The start of a replay alone (versions, installed set, start state, files, carried state,
// game), as bytes: equal for two replays exactly when they start alike.
std::string StartBytes(const replay::Replay& replay);

}  // namespace records::verify
