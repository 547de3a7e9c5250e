/*
 * Checks the rebuilt text table against the plain values in the installed namespace, then the
 * entry decoder on slots scrambled here. The last test makes its slots with Stored, sets RandSeed
 * to the same seed and expects UnscrambleEntry to give the text back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console.h"
#include "cp437_table.h"
#include "installed_set.h"
#include "text_table.h"

namespace {

TEST(TextTable, RebuildsThePlainValues)
{
    RebuildTextTable();
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(TextLine(i), Cp437(installed::textLines[i - 1])) << i;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(FileName(i), std::string(installed::fileNames[i - 1])) << i;
        EXPECT_EQ(ExpectedSize(i), installed::fileSizes[i - 1]) << i;
    }
}

TEST(TextTable, RebuildingTwiceGivesTheSameTable)
{
    RebuildTextTable();
    std::string first = TextLine(1) + FileName(6);
    // Disturbs the generator between the rebuilds, so a table that depended on the RandSeed it
    // found would differ.
    RandSeed = 12345;
    RebuildTextTable();
    EXPECT_EQ(TextLine(1) + FileName(6), first);
}

TEST(TextTable, NamesAndTextsFitTheirSlots)
{
    for (auto name : installed::fileNames) EXPECT_LE(name.size(), 12u);
    RebuildTextTable();
    for (int i = 1; i <= 7; ++i) EXPECT_LE(TextLine(i).size(), 35u);
    EXPECT_GE(TextLine(1).size(), 22u);
}

// Scrambles text as the table stores it, drawing from seed.
std::vector<uint8_t> Stored(const std::string& text, std::size_t slotSize, uint32_t seed)
{
    std::vector<uint8_t> slot(slotSize, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The seed advances before it is used, wrapping at 2^32. From seed 1 it becomes 134775814,
        // whose upper half is 2056; 2056 % 255 = 16, so 'A' (65) is stored as 81.
        seed = seed * 134775813u + 1u;
        slot[i] = uint8_t(uint8_t(text[i]) ^ ((seed >> 16) % 255));
    }
    return slot;
}

TEST(TextTable, EntriesEndAtTheirZeroByteOrTheirSlot)
{
    // "TWELVECHARS!" fills its 12 bytes and leaves no zero, so there the slot's size must end the
    // entry.
    struct Case { std::string text; std::size_t slot, limit; };
    for (const Case& c : {Case{"A", 36, 255}, Case{"LEEME.TXT", 12, 12}, Case{"TWELVECHARS!", 12, 12},
                          Case{"Una linea de treinta y cinco letras", 36, 255}}) {
        // A seed under which no character is stored as 0, as the program's own seed is chosen.
        uint32_t seed = 1;
        std::vector<uint8_t> slot;
        for (;; ++seed) {
            // A character equal to its key byte would be stored as 0 and look like the entry's
            // end, so such seeds are passed over.
            slot = Stored(c.text, c.slot, seed);
            if (std::find(slot.begin(), slot.begin() + long(c.text.size()), 0) == slot.begin() + long(c.text.size())) break;
        }
        // Stored advanced its own copy, so seed is still the state the decoder has to start from.
        RandSeed = seed;
        EXPECT_EQ(UnscrambleEntry(slot.data(), c.slot, c.limit), c.text);
    }
}

}  // namespace
