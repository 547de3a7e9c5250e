// Mabo: the game's entry, called from the launcher's menu.
#pragma once

#include "game_entry.h"

// Plays one visit; returns in graphics with the screen cleared and the pointer hidden.
void RunMabo();

namespace mabo {
// The game as the launcher's table lists it (launcher/games.h).
extern const games::Entry entry;
}  // namespace mabo
