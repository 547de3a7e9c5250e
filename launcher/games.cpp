#include "games.h"

namespace games {

const Entry* Find(machine::Game number)
{
    for (const Listed& game : listed)
        if (game.entry->number == number) return game.entry;
    return nullptr;
}

std::string Name(machine::Game number)
{
    const Entry* game = Find(number);
    return game ? game->name : "?";
}

Result ReadResult(machine::Game number, const std::string* keptAtStart)
{
    Result result;
    result.game = number;
    if (const Entry* game = Find(number)) game->readResult(result, keptAtStart);
    return result;
}

bool MadeTheTable(machine::Game number, const std::string* keptAtStart, const std::string* keptNow)
{
    const Entry* game = Find(number);
    return game && game->madeTable(keptAtStart, keptNow);
}

bool BoardWon(machine::Game number)
{
    const Entry* game = Find(number);
    return game && game->boardWon && game->boardWon();
}

bool AwaitsNext(machine::Game number)
{
    const Entry* game = Find(number);
    return game && game->awaitsNext && game->awaitsNext();
}

void ReleaseHeld(machine::Game number)
{
    const Entry* game = Find(number);
    if (game && game->releaseHeld) game->releaseHeld();
}

std::string Describe(const Result& result, Wording wording)
{
    const Entry* game = Find(result.game);
    return game ? game->describe(result, wording) : "?";
}

std::string CaptureCarried(machine::Game number)
{
    Carry carry;
    if (const Entry* game = Find(number)) game->carry(carry);
    return carry.bytes;
}

bool RestoreCarried(machine::Game number, const std::string& bytes)
{
    Carry carry{.restoring = true, .bytes = bytes};
    if (const Entry* game = Find(number)) game->carry(carry);
    return carry.ok && carry.at == bytes.size();
}

const std::vector<std::string>& KeptFiles()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> all;
        for (const Listed& game : listed)
            if (game.entry->keptFile) all.push_back(game.entry->keptFile);
        return all;
    }();
    return files;
}

}  // namespace games
