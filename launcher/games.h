// The one table of games: every game the launcher offers, in the menu's order,
// with its button's place there. The menu, the replays (recorder, player, file
// and shelf) and the record server know the games from here alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bloquerama.h"
#include "dinamitorio.h"
#include "game_entry.h"
#include "mabo.h"

namespace games {

// Where a game's button sits on the menu: its inner rectangle.
struct MenuPlace {
    int16_t x1, y1, x2, y2;
};
struct Listed {
    const Entry* entry;
    MenuPlace place;
};

// Every game, a line each.
inline constexpr std::array listed = {
    Listed{&bloquerama::entry, {367, 20, 517, 40}},
    Listed{&mabo::entry, {120, 20, 270, 40}},
    Listed{&dinamitorio::entry, {120, 80, 270, 100}},
};
inline constexpr int Count = int(listed.size());

// The game with that number, or null when no game has it.
const Entry* Find(machine::Game number);
// The game's name; "?" when no game has the number.
std::string Name(machine::Game number);
// The result of the last game of the visit that just ended, read from that game's state;
// keptAtStart is the game's kept file as the visit found it (null when there was none).
Result ReadResult(machine::Game number, const std::string* keptAtStart);
// Whether that visit entered its record table's shown places (the kept file now against
// the one it found), or won its board.
bool MadeTheTable(machine::Game number, const std::string* keptAtStart, const std::string* keptNow);
// Whether the game's board stands won now (false for a game whose record is a table).
bool BoardWon(machine::Game number);
// Whether the game's last game stands over, its result final, waiting for the player
// before another game of the visit.
bool AwaitsNext(machine::Game number);
// Gives back what a visit stopped part-way still holds of the game's image blocks.
void ReleaseHeld(machine::Game number);
// The result in words (UTF-8); "?" when no game has its number.
std::string Describe(const Result& result, Wording wording);
// The state the game carries from one visit to the next, as it stands now, as bytes.
std::string CaptureCarried(machine::Game number);
// Puts that state back; false when the bytes are not the game's carried state.
bool RestoreCarried(machine::Game number, const std::string& bytes);
// Every file the games keep in the game directory, in the table's order.
const std::vector<std::string>& KeptFiles();

}  // namespace games
