// Mabo as the launcher's table of games lists it.
#include <cstdio>

#include "mabo.h"
#include "mabo_game.h"

namespace mabo {

namespace {

void ReadResult(games::Result& r)
{
    r.points = score;
    r.level = level;
    // The name typed when the points made the table: the entry that holds them.
    for (const HighScoreEntry& kept : highScores)
        if (r.points > 0 && kept.score == r.points) {
            r.name = kept.Name();
            while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
            break;
        }
}

bool MadeTable(const games::Result& r) { return !r.name.empty(); }

std::string Describe(const games::Result& r, games::Wording wording)
{
    char text[80];
    std::snprintf(text, sizeof text, wording == games::Wording::FileName ? "%dpuntos-nivel%d" : "%d puntos, nivel %d",
                  r.points, r.level);
    return text;
}

// The plain state kept at module level, then the board a cell at a time.
void Carry(games::Carry& c)
{
    c.Plain(columnHeight), c.Plain(colourBombAvailable), c.Plain(currentTrio), c.Plain(nextTrio);
    c.Plain(trioColumn), c.Plain(trioRow), c.Plain(subStep), c.Plain(lastDrawnColumn), c.Plain(movesEnabled);
    c.Plain(dropRequest), c.Plain(gameOver), c.Plain(lastKey), c.Plain(score), c.Plain(gain), c.Plain(level);
    c.Plain(piecesInLevel), c.Plain(pollCount), c.Plain(speedBase), c.Plain(colourCount), c.Plain(highScores);
    for (int column = FirstColumn; column <= LastColumn; ++column)
        for (int row = TopRow; row <= FloorRow; ++row) {
            uint8_t cell = Cell(column, row);
            c.Byte(cell);
            if (c.restoring) SetCell(column, row, cell);
        }
}

}  // namespace

constinit const games::Entry entry = {
    .number = machine::Game::Mabo,
    .name = "Mabo",
    .menuKey = 'M',
    .named = true,
    .keptFile = "record.mab",
    .run = RunMabo,
    .readResult = ReadResult,
    .madeTable = MadeTable,
    .describe = Describe,
    .carry = Carry,
};

}  // namespace mabo
