// Standard input, output and error as a program started from anywhere finds them:
// perhaps closed (`triquel >&-`), perhaps a pipe that nobody reads.
#pragma once

#include <string>

namespace standard_streams {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file,
// pipe or connection opened later takes its number and gets what is meant for it.
// The first thing a program does, before anything else opens a descriptor; a program
// linked with this file has it done before its static initialisers too.
void KeepOpen();

// Gives standard output and error, where they are pipes or terminals, an open file
// of their own that never blocks: what the program writes there while no one reads
// is dropped instead of holding up the game. Only this process's view changes.
// A stream socket (a session's journal), which cannot be opened anew, gets a pipe
// instead, which a thread of its own passes on to the socket; at the program's end
// what is still in it gets a moment to go out.
void NeverWait();

// Writes a program's answer (its --help, its --version) on standard output: 0, or 1
// when it could not be written (a full disk, a closed pipe), as program says on standard error.
int Answer(const char* program, const std::string& text);

}  // namespace standard_streams
