// What a game keeps from one visit to the next in its own state (the next
// piece shown, the colours chosen, the last board): carried into a replay so
// that a second visit plays again as it did, although the player starts afresh.
#pragma once

#include <string>

#include "input_tap.h"

namespace replay {

// The game's carried state now, as bytes.
std::string CaptureCarried(machine::Game game);
// Puts it back; false when the bytes are not the game's carried state.
bool RestoreCarried(machine::Game game, const std::string& bytes);

}  // namespace replay
