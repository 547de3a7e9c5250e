// The result of the game that has just run, read from the game's own state.
#pragma once

#include "replay_file.h"

namespace replay {

// What the game's state says now: the last game of the visit that just ended; atStart
// holds the files as the visit found them (Mabo's name is that of the entry it added).
Result ReadGameResult(machine::Game game, const std::vector<KeptFile>& atStart);
// True when the visit's record table in the current directory differs from atStart in
// its shown places (it was written with a new entry), or its board is won now.
bool MadeTheTable(machine::Game game, const std::vector<KeptFile>& atStart);
// True while Dinamitorio's board stands won (a visit may deal a new one after).
bool BoardWon();

}  // namespace replay
