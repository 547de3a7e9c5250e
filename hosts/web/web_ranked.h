// A ranked game in the page: web/records_client.js hands the program the start
// a record server issued (triquel_ranked_arm); the game's menu key is put into the
// machine once the menu reads keys, as a player's press would; the game plays
// through replay::RankedGame in front of the recorder, and its replay is kept
// for good and named to the page, which submits it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "recorder.h"
#include "replay_file.h"

namespace web_ranked {

// Stands in front of recorder from now on; timeSet hears emulated time set anew.
void Start(replay::Recorder* recorder, std::function<void(uint64_t nowMicros)> timeSet);
// Each frame: the armed game's menu key, once, when the menu reads keys.
void Turn();
// True from the ranked game's start until its replay has been handed on.
bool Playing();
// Keeps the ranked game's replay in folder for good and tells the page its file (and
// whether the visit goes on as practice); false with error set (Spanish) when it could not be saved.
bool Keep(const replay::Replay& played, const std::string& folder, std::string& error);

}  // namespace web_ranked
