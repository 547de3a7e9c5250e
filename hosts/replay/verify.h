// Checking a replay headless: plays it and compares what the game computed
// with what the file claims.
#pragma once

#include <cstdio>
#include <string>

namespace replay {

// Plays the replay file at path with the installed set in the current directory and
// prints the game, the player's name and the result, one line each, then whether
// they match the claim and, if not, the first point where they part. Gives 0 when
// they match, 1 when they part, 2 when the file cannot be played.
int VerifyReplayFile(const std::string& path, std::FILE* out, std::FILE* err);

}  // namespace replay
