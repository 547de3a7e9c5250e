#include "game_result.h"

#include <algorithm>

#include "recorder.h"

#include "minefield.h"
#include "mabo_game.h"
#include "records.h"

namespace replay {

namespace {

const std::string* StartBytes(const std::vector<KeptFile>& files, const std::string& name)
{
    for (const KeptFile& f : files)
        if (f.name == name) return &f.bytes;
    return nullptr;
}

// The name of the last entry of Mabo's table holding points that the table at the start
// did not hold: the one the visit added (empty if it added none with these points).
std::string AddedMaboName(int32_t points, const std::vector<KeptFile>& atStart)
{
    std::vector<std::pair<std::string, int32_t>> before;
    if (const std::string* bytes = StartBytes(atStart, mabo::highScoreFileName);
        bytes && bytes->size() >= std::size_t(mabo::TableBytes)) {
        const auto saved = mabo::highScores;
        mabo::DecodeTable(reinterpret_cast<const uint8_t*>(bytes->data()));
        for (const mabo::HighScoreEntry& e : mabo::highScores) before.emplace_back(e.Name(), e.score);
        mabo::highScores = saved;
    }
    std::string added;
    for (const mabo::HighScoreEntry& e : mabo::highScores) {
        if (points <= 0 || e.score != points) continue;
        const auto held = std::find(before.begin(), before.end(), std::make_pair(e.Name(), e.score));
        if (held != before.end()) before.erase(held);
        else added = e.Name();
    }
    while (!added.empty() && added.back() == ' ') added.pop_back();
    return added;
}

}  // namespace

Result ReadGameResult(machine::Game game, const std::vector<KeptFile>& atStart)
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
        // The name typed when the points made the table, not that of an older entry of the same score.
        r.name = AddedMaboName(r.points, atStart);
        break;
    case machine::Game::Dinamitorio: {
        using namespace dinamitorio;
        r.width = width;
        r.height = height;
        r.mines = mineCount;
        r.minutes = clockMinutes;
        r.seconds = clockSeconds;
        r.outcome = openedCount == int16_t(width * height - mineCount) ? Outcome::Won
                    : gameRunning                                      ? Outcome::Unfinished
                                                                       : Outcome::Lost;
        break;
    }
    default: break;
    }
    return r;
}

bool MadeTheTable(machine::Game game, const std::vector<KeptFile>& atStart)
{
    // The table as the visit wrote it, against the table it found: what happened in
    // any of the visit's games, and nothing when the visit never wrote it (ended inside).
    std::string name;
    std::size_t shownBytes = 0;
    switch (game) {
    case machine::Game::Bloquerama:
        name = bloquerama::RecordFileName;
        shownBytes = std::size_t(bloquerama::ShownPlaces) * bloquerama::RecordBytes;
        break;
    case machine::Game::Mabo:
        name = mabo::highScoreFileName;
        shownBytes = mabo::TableBytes;
        break;
    case machine::Game::Dinamitorio: return BoardWon();
    default: return false;
    }
    const std::string* before = StartBytes(atStart, name);
    for (const KeptFile& now : ReadKeptFiles())
        if (now.name == name)
            return now.present && (!before || before->substr(0, shownBytes) != now.bytes.substr(0, shownBytes));
    return false;
}

bool BoardWon()
{
    using namespace dinamitorio;
    return openedCount == int16_t(width * height - mineCount);
}

}  // namespace replay
