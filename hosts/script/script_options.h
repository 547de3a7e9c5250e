// What `triquel-script` makes of its command line: a script to play with its
// clock, sound and recording, a replay to check or to take a picture from, or
// a question about the program answered at once.
#pragma once

#include <string>

#include "speaker_model.h"

namespace script_options {

enum class Action {
    Play,        // SCRIPT (a path, or - for standard input)
    Verify,      // --verify REPLAY
    ReplayShot,  // --replay-shot REPLAY MICROS|end FILE.png
    End,         // answered (--help, --version) or refused: end with exitCode
};

struct Choice {
    Action action = Action::Play;
    int exitCode = 0;
    std::string script;  // Play: the script's path
    int year = 1994, month = 6, day = 11, hour = 10, minute = 0, second = 0;  // --clock
    std::string soundLog, soundWav;                                            // --sound-log, --sound-wav
    int soundRate = 44100;                                                     // --sound-rate
    speaker_model::Model speaker = speaker_model::Model::Cone;                 // --speaker
    std::string recordFile, replayShelf;                                       // --record, --replays
    std::string startFile;  // --start: a record server's start, whose game alone is played
    std::string replay, shotAt, shotPng;  // Verify and ReplayShot: the replay, where, the picture's file
};

// Reads the options; --help and --version are answered on standard output, a wrong
// use on standard error (exit code 2).
Choice Read(int argc, char** argv);

}  // namespace script_options
