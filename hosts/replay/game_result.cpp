/*
 * Gathers the outcome of a finished game from the variables the game leaves behind, so it must run
 * before another game or a restore overwrites them. Each game fills just the fields it has and the
 * others keep their defaults. The table check builds on the same reading.
 */
#include "game_result.h"

#include "minefield.h"
#include "mabo_game.h"
#include "records.h"

namespace replay {

Result ReadGameResult(machine::Game game)
{
    Result r;
    r.game = game;
    switch (game) {
    case machine::Game::Bloquerama: {
        const bloquerama::Record& record = bloquerama::records[bloquerama::currentPlace];
        r.name = bloquerama::RecordName(record);
        r.points = record.score;
        r.lines = record.lines;
        r.pieces = record.pieces;
        break;
    }
    case machine::Game::Mabo:
        r.points = mabo::score;
        r.level = mabo::level;
        // The name typed when the points made the table: the entry that holds them.
        for (const mabo::HighScoreEntry& entry : mabo::highScores)
            if (r.points > 0 && entry.score == r.points) {
                r.name = entry.Name();
                while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
                // With equal scores the first entry in table order gives the name.
                break;
            }
        break;
    case machine::Game::Dinamitorio: {
        using namespace dinamitorio;
        r.width = width;
        r.height = height;
        r.mines = mineCount;
        r.minutes = clockMinutes;
        r.seconds = clockSeconds;
        // The win is tested first, so it counts whatever gameRunning says. A board of 8 by 8 with
        // 10 mines is won at 54 opened cells.
        r.outcome = openedCount == int16_t(width * height - mineCount) ? Outcome::Won
                    : gameRunning                                      ? Outcome::Unfinished
                                                                       : Outcome::Lost;
        break;
    }
    default: break;
    }
    return r;
}

bool MadeTheTable(machine::Game game)
{
    const Result r = ReadGameResult(game);
    switch (game) {
    case machine::Game::Bloquerama: return r.points > 0 && bloquerama::currentPlace <= bloquerama::ShownPlaces;
    // A name is found just for points in the table; one typed as blanks is trimmed to nothing and
    // counts as none.
    case machine::Game::Mabo: return !r.name.empty();
    case machine::Game::Dinamitorio: return r.outcome == Outcome::Won;
    default: return false;
    }
}

}  // namespace replay
