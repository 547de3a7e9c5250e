// A game as the rest of the program knows it: the entry the launcher calls, its
// name, its result read from its own state and put in words, the files it keeps
// and the state it carries from one visit to the next. Each game declares its
// entry in its own folder, as plain procedures over its module-level state;
// launcher/games.h lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "input_tap.h"

namespace games {

// How a game ended: a won or lost board; Unfinished for games that neither win nor lose.
enum class Outcome : uint8_t { Unfinished = 0, Won = 1, Lost = 2 };

// What a game computed, in the fields a replay file keeps: Bloquerama points, lines,
// pieces; Mabo points, level; Dinamitorio the board, mines, time and the outcome.
struct Result {
    machine::Game game = machine::Game::None;
    std::string name;  // code page 437
    int32_t points = 0;
    int lines = 0, pieces = 0, level = 0;
    int width = 0, height = 0, mines = 0, minutes = 0, seconds = 0;
    Outcome outcome = Outcome::Unfinished;
    bool operator==(const Result&) const = default;
};

// A result's words: the line after "resultado: ", the few a list shows, or the same in
// letters, digits and hyphens for a file name.
enum class Wording { Line, Shown, FileName };

// The state a game carries between visits, walked in one order both ways: written out
// into bytes, or read back from them (restoring; ok turns false at the first shortfall).
struct Carry {
    bool restoring = false;
    std::string bytes;
    std::size_t at = 0;
    bool ok = true;
    // A plain value (a number, an array or a struct of them) as its bytes.
    template <class T>
    void Plain(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values are carried as their bytes");
        Raw(&value, sizeof value);
    }
    void Raw(void* value, std::size_t size);
    // A text of up to 255 bytes, after its length.
    void Text(std::string& text);
    // One byte (a value read through the game's own accessors).
    void Byte(uint8_t& value);
};

// Whether a record table's first shownBytes, as the visit left it (now), differ from
// the table it found (before; null when there was none); false when none was written.
inline bool ShownPlacesChanged(const std::string* before, const std::string* now, std::size_t shownBytes)
{
    return now && (!before || before->substr(0, shownBytes) != now->substr(0, shownBytes));
}

struct Entry {
    machine::Game number;  // what a replay file stores: never changed or reused
    const char* name;      // "Bloquerama": the menu's button, the replays' lists and files
    char menuKey;          // the capital letter that starts it from the menu
    bool named;            // its results carry the player's name
    const char* keptFile;  // the file it keeps in the game directory (its records, its settings)
    // Plays one visit; returns in graphics with the screen cleared and the pointer hidden.
    void (*run)();
    // Fills the game's fields of result from the last game of the visit that just ended;
    // keptAtStart is its kept file as the visit found it (null when there was none).
    void (*readResult)(Result& result, const std::string* keptAtStart);
    // Whether the visit entered the record table's shown places (its kept file now against
    // the one it found; null when absent), or won its board.
    bool (*madeTable)(const std::string* keptAtStart, const std::string* keptNow);
    // For a game whose record is a board won: whether the board stands won now (else null).
    bool (*boardWon)();
    // Whether the visit's game stands over, its result final, on a screen that waits for
    // the player before another game of the visit can begin (null: never).
    bool (*awaitsNext)();
    // Gives back the image blocks a visit stopped part-way still holds (null: none).
    void (*releaseHeld)();
    // The result in words.
    std::string (*describe)(const Result& result, Wording wording);
    // Walks the state the game carries from one visit to the next.
    void (*carry)(Carry& carry);
};

}  // namespace games
