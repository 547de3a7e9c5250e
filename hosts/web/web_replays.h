// The page's replays: every game recorded and kept in the game directory's
// replays folder (which web/replay_store.js keeps in the browser), and what
// web/replays.js asks of the program through the exported functions of
// web_replays.cpp: the list, a replay brought in from a file or a link.
#pragma once

#include <cstdint>
#include <functional>

namespace web_replays {

// The folder, relative to the game directory.
inline constexpr const char* Folder = "replays";

// Records every game from now on, each kept in Folder when it ends, the screen
// shown by showScreen first as the game left it; a ranked game the page arms
// plays in front of the recorder (web_ranked.h), timeSet told when it sets the time.
void StartRecording(std::function<void()> showScreen, std::function<void(uint64_t nowMicros)> timeSet);

}  // namespace web_replays
