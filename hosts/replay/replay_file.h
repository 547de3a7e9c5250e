// A replay: one game from its start to its end, as a small binary file.
// The layout (docs/REPLAYS.md): magic, versions, the installed set's identity,
// the game and the machine's state at its start, the files the games keep,
// the claimed result, the input stamped with emulated microseconds, and a
// checksum of the screen at each emulated second. Decode is strict and answers
// every bad file with one Spanish sentence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_entry.h"
#include "input_tap.h"

namespace replay {

// The layout of the file written; a file of another layout is refused. The first
// layout (1) had no mark of a command's end, and is read and played as it was.
constexpr uint32_t FormatVersion = 2;
constexpr uint32_t FirstFormatVersion = 1;
// What the machine and the games do with the same input. Bumped whenever a change
// would make an old replay play differently; a file of another behaviour is refused.
constexpr uint32_t BehaviourVersion = 1;

// Bounds the decoder holds every file to.
constexpr std::size_t MaxFileBytes = 8u << 20;
constexpr std::size_t MaxNameBytes = 32;
constexpr std::size_t MaxKeptFileBytes = 4096;
constexpr std::size_t MaxCarriedBytes = 16384;
constexpr uint64_t MaxDurationMicros = 24ull * 3600 * 1000000;  // a day of play
constexpr std::size_t MaxEvents = 2000000;
// A host hands the machine its keys between two steps of emulated time, and the
// buffer takes 15 of them: no more keys at one moment, unless the buffer is flushed.
constexpr int MaxKeysAtOnce = 15;
// A poll costs the machine's own 65 µs, or what Mabo makes it for the processor named
// at its question (an 80486's 19.5 µs to an 80286's 195 µs): no machine polls faster.
constexpr uint64_t MinPollCostNanos = 19'500;
constexpr uint64_t MaxPollCostNanos = 195'000;
// A command's line ends in an Enter taken from the buffer, and no time passes between
// two commands that run nothing: no more commands end at one moment than the buffer's
// keys and as many more put at that moment.
constexpr int MaxCommandEndsAtOnce = 2 * MaxKeysAtOnce;

// CommandEnd: a command typed at a shell-out's prompt returned (format 2 on).
enum class EventKind : uint8_t { Key = 0, Flush = 1, Mouse = 2, ClockForward = 3, Wait = 4, CommandEnd = 5 };
struct Event {
    uint64_t micros = 0;  // emulated time since the game's start
    EventKind kind = EventKind::Key;
    bool duringWait = false;  // taken while the host waited on a running command
    int a = 0, b = 0, c = 0;  // Key: ch, scan; Mouse: x, y, buttons; ClockForward: hundredths in a;
                              // Wait: micros passed in a
};

// What the game computed, as its entry reads it (shared/game_entry.h).
using games::Outcome;
using games::Result;

struct KeptFile {
    std::string name;
    std::string bytes;
    bool present = false;  // false: the file did not exist at the start
};

struct Replay {
    uint32_t formatVersion = FormatVersion;
    uint32_t behaviourVersion = BehaviourVersion;
    std::string programVersion;
    uint64_t installedSet = 0;  // InstalledSetIdentity of the set it was played on
    machine::StartState start;
    std::vector<KeptFile> files;
    std::string carried;  // the game's own state from its last visit (games::CaptureCarried)
    Result claim;
    uint64_t durationMicros = 0;  // from the start to the game's end
    bool returned = true;  // the game returned to the menu (false: the program ended inside it)
    std::vector<Event> events;
    std::vector<uint32_t> screenSums;  // ScreenSum at each whole emulated second from the start
    bool madeTable = false;  // (not in the file) the game entered its record table or won its board
};

// The file's bytes.
std::string Encode(const Replay& replay);
// The replay in bytes, or nothing with error set to why (in Spanish, UTF-8).
std::optional<Replay> Decode(std::string_view bytes, std::string& error);

// The check a file ends with: the CRC-32 of the bytes before it.
uint32_t Checksum(std::string_view bytes);

// A hash of the installed set's files in the current directory (0 if one is missing).
uint64_t InstalledSetIdentity();
// A checksum of what the screen shows now (the graphics screen or the text screen).
uint32_t ScreenSum();

// The date and time of day at the game's start: year, month, day, hour, minute, second.
void GameStartTime(const machine::StartState& start, int fields[6]);
// The result in words, one line each: game, name, result (UTF-8).
std::vector<std::string> DescribeResult(const Result& result);

}  // namespace replay
