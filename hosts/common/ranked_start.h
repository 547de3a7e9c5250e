// A ranked game starts where its challenge says: from a start a record server
// issued (a replay with no input), in a directory of the ranked game's own.
#pragma once

#include <string>

#include "replay_file.h"

// Writes the start's kept files into the current directory, sets the game's carried
// state and the machine's start as the start holds them, and calls the game's entry
// as the menu does (a recorder listening hears the game start and end). Returns when
// the game does; false with error set (Spanish) when the start cannot be played here.
bool PlayFromIssuedStart(const replay::Replay& start, std::string& error);
