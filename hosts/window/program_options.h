// What `triquel` makes of its command line. Playing takes no options; the
// few there are answer questions about the program, or show a message for
// the starter, which has no window of its own.
#pragma once

#include <string>

namespace program_options {

enum class Action {
    Play,         // no options: the game
    ShowMessage,  // --message TEXT
    WatchReplay,  // --replay FILE (the file's name in message)
    VerifyReplay, // --verify FILE (likewise), without a window
    End,          // answered (--help, --version) or refused: end with exitCode
};

struct Choice {
    Action action = Action::Play;
    int exitCode = 0;
    std::string message;  // for ShowMessage, UTF-8
    std::string recordsServer{};  // --records-server URL, before the other options
};

// Reads the options; --help and --version are answered on standard output,
// a wrong option on standard error (exit code 2).
Choice Read(int argc, char** argv);

// Writes the message on the text screen and ends the program with exit code 1;
// a window keeps it up until a key.
[[noreturn]] void ShowMessage(const std::string& utf8);

}  // namespace program_options
