// Where replays are kept: one file per game in a directory, those of records
// and won boards for good, the last 20 others too (the oldest dropped first).
// Files are written beside and renamed over, as the games' score files are.
#pragma once

#include <string>
#include <vector>

#include "replay_file.h"

namespace replay {

constexpr int KeptOthers = 20;
// The extension of a replay file.
inline constexpr const char* Extension = ".trq";

// $XDG_DATA_HOME/triquel/replays (or ~/.local/share/triquel/replays), as the starter
// finds the game directory; empty when there is nowhere (no absolute XDG_DATA_HOME, no HOME).
std::string DefaultShelf();
// True for a game that entered its record table's shown places, or a won board.
bool KeptForGood(const Replay& replay);
// The file name: kind, game, date and time, player's name and result.
std::string FileNameFor(const Replay& replay, bool forGood);
// A replay waiting to be sent to a record server has a file of its name and this
// suffix beside it (what the sending needs); it is never dropped while there.
inline constexpr const char* PendingSuffix = ".pendiente";
// How the names of a save's new files end after the replay's own name and before their
// unique suffix, until moved to that name.
inline constexpr const char* WritingTail = ".guardando";
// Saves replay into dir (made if missing) and drops the oldest of the others
// beyond KeptOthers; false with error set (Spanish) when it could not be saved.
// The file's path in keptPath, when given.
bool Keep(const Replay& replay, const std::string& dir, std::string& error, std::string* keptPath = nullptr);
// Writes the bytes to path whole or not at all, once they read back as a replay;
// false with error set.
bool SaveReplayFile(const std::string& path, const std::string& bytes, std::string& error);

struct ShelfEntry {
    std::string path;
    Result claim;
    std::string when;  // "2026-12-21 10:04"
    bool forGood = false;
    bool pending = false;  // waiting to be sent to a record server
};
// The replays in dir that read, newest first; problem (if given) says why some or all
// could not be read, empty when all could.
std::vector<ShelfEntry> ListShelf(const std::string& dir, std::string* problem = nullptr);
// Reads and decodes a file; nothing with error set.
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);

}  // namespace replay
