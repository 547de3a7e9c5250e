// Mabo as the launcher's table of games lists it.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "mabo.h"
#include "mabo_game.h"

namespace mabo {

namespace {

// The name of the last entry of the table holding points that the table at the start
// did not hold: the one the visit added (empty if it added none with these points).
std::string AddedName(int32_t points, const std::string* keptAtStart)
{
    std::vector<std::pair<std::string, int32_t>> before;
    if (keptAtStart && keptAtStart->size() >= std::size_t(TableBytes)) {
        const auto saved = highScores;
        DecodeTable(reinterpret_cast<const uint8_t*>(keptAtStart->data()));
        for (const HighScoreEntry& e : highScores) before.emplace_back(e.Name(), e.score);
        highScores = saved;
    }
    std::string added;
    for (const HighScoreEntry& e : highScores) {
        if (points <= 0 || e.score != points) continue;
        const auto held = std::find(before.begin(), before.end(), std::make_pair(e.Name(), e.score));
        if (held != before.end()) before.erase(held);
        else added = e.Name();
    }
    while (!added.empty() && added.back() == ' ') added.pop_back();
    return added;
}

void ReadResult(games::Result& r, const std::string* keptAtStart)
{
    r.points = score;
    r.level = level;
    // The name typed when the points made the table, not that of an older entry of the same score.
    r.name = AddedName(r.points, keptAtStart);
}

bool MadeTable(const std::string* keptAtStart, const std::string* keptNow)
{
    return games::ShownPlacesChanged(keptAtStart, keptNow, std::size_t(TableBytes));
}

// The images and the saved board a visit stopped part-way never gave back.
void ReleaseHeld()
{
    FreeImages();
    ReleaseBoardArea();
}

std::string Describe(const games::Result& r, games::Wording wording)
{
    char text[80];
    std::snprintf(text, sizeof text, wording == games::Wording::FileName ? "%dpuntos-nivel%d" : "%d puntos, nivel %d",
                  r.points, r.level);
    return text;
}

// From the game's last landing on (its name asked, the title shown), until the next game
// clears its points.
bool AwaitsNext() { return gameOver; }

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
    .boardWon = nullptr,
    .awaitsNext = AwaitsNext,
    .releaseHeld = ReleaseHeld,
    .describe = Describe,
    .carry = Carry,
};

}  // namespace mabo
