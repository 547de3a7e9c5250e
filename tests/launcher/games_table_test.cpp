// The table of games: each game's entry stands alone (its own number, name and
// menu key), and the state it carries between visits comes back as it was
// written, byte for byte, whatever it held.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "games.h"

namespace {

TEST(GamesTable, EachGameHasANumberANameAndAMenuKeyOfItsOwn)
{
    std::set<machine::Game> numbers;
    std::set<std::string> names;
    std::set<char> keys;
    for (const games::Listed& listed : games::listed) {
        const games::Entry& game = *listed.entry;
        EXPECT_NE(game.number, machine::Game::None) << game.name;
        EXPECT_TRUE(numbers.insert(game.number).second) << game.name << ": its number is another game's";
        EXPECT_TRUE(names.insert(game.name).second) << game.name;
        EXPECT_TRUE(std::isupper(game.menuKey)) << game.name;
        EXPECT_TRUE(keys.insert(game.menuKey).second) << game.name << ": its menu key is another game's";
        EXPECT_EQ(games::Find(game.number), &game);
        EXPECT_EQ(games::Name(game.number), game.name);
    }
    // A replay file stores these numbers: they never change.
    EXPECT_EQ(games::Name(machine::Game(1)), "Bloquerama");
    EXPECT_EQ(games::Name(machine::Game(2)), "Mabo");
    EXPECT_EQ(games::Name(machine::Game(3)), "Dinamitorio");
    EXPECT_EQ(games::Find(machine::Game(9)), nullptr);
    EXPECT_EQ(games::Name(machine::Game(9)), "?");
}

TEST(GamesTable, CarriedStateComesBackAsWrittenAndOnlyWhole)
{
    for (const games::Listed& listed : games::listed) {
        const machine::Game number = listed.entry->number;
        SCOPED_TRACE(listed.entry->name);
        const std::string kept = games::CaptureCarried(number);
        ASSERT_FALSE(kept.empty());
        // Whatever any byte held is what the game then carries (a changed length of a
        // text may make the rest no longer its state).
        int taken = 0;
        for (std::size_t at = 0; at < kept.size(); ++at) {
            std::string changed = kept;
            changed[at] = char(changed[at] + 1);
            if (!games::RestoreCarried(number, changed)) continue;
            ++taken;
            ASSERT_EQ(games::CaptureCarried(number), changed) << "byte " << at << " is not put back";
        }
        EXPECT_GT(taken, int(kept.size()) * 9 / 10);
        // Bytes short or over are not the game's state.
        EXPECT_FALSE(games::RestoreCarried(number, kept.substr(0, kept.size() - 1)));
        EXPECT_FALSE(games::RestoreCarried(number, kept + '\0'));
        ASSERT_TRUE(games::RestoreCarried(number, kept));
        EXPECT_EQ(games::CaptureCarried(number), kept);
    }
    EXPECT_FALSE(games::RestoreCarried(machine::Game(9), "x"));
}

}  // namespace
