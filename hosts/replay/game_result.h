// The result of the game that has just run, read from the game's own state.
#pragma once

#include "replay_file.h"

namespace replay {

// What the game's state says now: the last game of the visit that just ended.
Result ReadGameResult(machine::Game game);
// True when that game entered its record table's shown places, or won its board.
bool MadeTheTable(machine::Game game);

}  // namespace replay
