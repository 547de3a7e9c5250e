/*
 * Turns a game's module-level variables into a byte string and writes such a string back over
 * them. Both directions walk the same list of parts, so the order and sizes in that list are the
 * format; the string holds no field names. What does not fit a plain block follows the parts:
 * Bloquerama's panel texts, Mabo's cells. Restoring writes as it reads, so a false result can
 * leave some variables already replaced.
 */
#include "game_carry.h"

#include <cstring>
#include <vector>

#include "game_screen.h"
#include "mabo_game.h"
#include "minefield.h"
#include "play.h"
#include "records.h"
#include "scoring.h"
#include "settings.h"
#include "well.h"

namespace replay {

namespace {

// A view of one variable in place, not a copy: capture reads through it and restore writes through
// it.
struct Part {
    void* at;
    std::size_t size;
};

template <class T>
Part Of(T& value)
{
    // Taken by reference, an array keeps its type here, so sizeof covers all of it and not a
    // pointer.
    return {&value, sizeof value};
}

// The plain state each game keeps at module level (image blocks are made afresh by
// every visit and are not part of it).
std::vector<Part> PartsOf(machine::Game game)
{
    switch (game) {
    case machine::Game::Bloquerama: {
        using namespace bloquerama;
        return {Of(colourSet), Of(quitFlag), Of(gameOver), Of(landed),     Of(moveCommand), Of(fallCounter),
                Of(fallDelay), Of(dropCount), Of(level),   Of(statistics), Of(well),        Of(piece),
                Of(nextShape), Of(nextKind), Of(currentPlace)};
    }
    case machine::Game::Mabo: {
        using namespace mabo;
        return {Of(columnHeight), Of(colourBombAvailable), Of(currentTrio), Of(nextTrio),   Of(trioColumn),
                Of(trioRow),      Of(subStep),             Of(lastDrawnColumn), Of(movesEnabled), Of(dropRequest),
                Of(gameOver),     Of(lastKey),             Of(score),       Of(gain),       Of(level),
                Of(piecesInLevel), Of(pollCount),          Of(speedBase),   Of(colourCount), Of(highScores)};
    }
    case machine::Game::Dinamitorio: {
        using namespace dinamitorio;
        return {Of(width),     Of(height),      Of(mineCount), Of(mineGrid),     Of(flagGrid),
                Of(openGrid),  Of(minesLeft),   Of(openedCount), Of(firstMove),  Of(gameRunning),
                Of(clockSeconds), Of(clockMinutes), Of(lastSecond), Of(settingsChanged)};
    }
    // A game with no parts captures an empty string, and only an empty string restores it.
    default: return {};
    }
}

}  // namespace

std::string CaptureCarried(machine::Game game)
{
    std::string bytes;
    for (const Part& p : PartsOf(game)) bytes.append(static_cast<const char*>(p.at), p.size);
    // One byte of length goes before each text, so a text may hold at most 255 characters.
    if (game == machine::Game::Bloquerama)
        for (const std::string& text : bloquerama::panelTexts) bytes += char(text.size()) + text;
    if (game == machine::Game::Mabo)
        for (int c = mabo::FirstColumn; c <= mabo::LastColumn; ++c)
            for (int r = mabo::TopRow; r <= mabo::FloorRow; ++r) bytes += char(mabo::Cell(c, r));
    return bytes;
}

bool RestoreCarried(machine::Game game, const std::string& bytes)
{
    std::size_t at = 0;
    for (const Part& p : PartsOf(game)) {
        // Written as a subtraction because at never passes the size, so it cannot wrap.
        if (bytes.size() - at < p.size) return false;
        std::memcpy(p.at, bytes.data() + at, p.size);
        at += p.size;
    }
    if (game == machine::Game::Bloquerama)
        for (std::string& text : bloquerama::panelTexts) {
            if (at >= bytes.size()) return false;
            // Through uint8_t, a length of 200 stays 200 where char is signed.
            const std::size_t n = uint8_t(bytes[at++]);
            if (bytes.size() - at < n) return false;
            text = bytes.substr(at, n);
            at += n;
        }
    if (game == machine::Game::Mabo)
        for (int c = mabo::FirstColumn; c <= mabo::LastColumn; ++c)
            for (int r = mabo::TopRow; r <= mabo::FloorRow; ++r) {
                if (at >= bytes.size()) return false;
                mabo::SetCell(c, r, uint8_t(bytes[at++]));
            }
    // Bytes left over also mean that the string is not this game's state.
    return at == bytes.size();
}

}  // namespace replay
