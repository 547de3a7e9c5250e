/*
 * Scrambles the texts, names and sizes at compile time, then recovers them at run time by
 * replaying the same random draws. Both sides must draw in the same order and with the same
 * ranges, or everything after the first mismatch is garbled. Until RebuildTextTable has run, the
 * lookups give empty strings and zeros.
 */
#include "text_table.h"

#include <array>

#include "console.h"
#include "cp437_table.h"
#include "installed_set.h"

namespace {

constexpr int TextSlot = 36;
constexpr int NameSlot = 12;

// The table as it is stored in the program: every character byte XOR one
// draw of the random generator, in the order RebuildTextTable takes them.
struct StoredTable {
    std::array<std::array<uint8_t, TextSlot>, 7> texts{};
    std::array<std::array<uint8_t, NameSlot>, 6> names{};
    std::array<uint32_t, 6> sizes{};
};

// Must yield the same sequence as Random does from the same seed; the product wraps modulo 2^32.
constexpr uint16_t Draw(uint32_t& seed, uint16_t range)
{
    seed = seed * 134775813u + 1u;
    return uint16_t((seed >> 16) % range);
}

template <std::size_t N>
constexpr void Scramble(std::string_view utf8, std::array<uint8_t, N>& slot, std::size_t limit, uint32_t& seed)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        uint8_t ch = cp437::FromCodePoint(cp437::NextCodePoint(utf8, i));
        if (n >= limit) throw "text too long for its slot";
        uint8_t stored = uint8_t(ch ^ Draw(seed, 255));
        // Zero marks the end of a short entry, so a character equal to its draw (65 ^ 65) cannot
        // be stored; the throw stops compilation.
        if (stored == 0) throw "a stored byte would be 0: choose another seed";
        slot[n++] = stored;
    }
    if (n == 0) throw "empty entry";
}

constexpr StoredTable MakeStoredTable()
{
    StoredTable t;
    uint32_t seed = installed::tableSeed;
    // Texts keep a final zero byte, at most 35 characters in 36; names may fill all 12, since the
    // slot size also ends reading.
    for (int i = 0; i < 7; ++i) Scramble(installed::textLines[i], t.texts[i], TextSlot - 1, seed);
    for (int i = 0; i < 6; ++i) Scramble(installed::fileNames[i], t.names[i], NameSlot, seed);
    for (int i = 0; i < 6; ++i) t.sizes[i] = installed::fileSizes[i] ^ Draw(seed, 65535);
    return t;
}

constexpr StoredTable stored = MakeStoredTable();

std::array<std::string, 7> textLines;
std::array<std::string, 6> fileNames;
std::array<uint32_t, 6> expectedSizes;

}  // namespace

std::string UnscrambleEntry(const uint8_t* slot, std::size_t slotSize, std::size_t limit)
{
    std::string s;
    std::size_t k = 0;
    do {
        s += char(slot[k] ^ Random(255));
        ++k;
    } while (k < limit && k < slotSize && slot[k] != 0);
    return s;
}

void RebuildTextTable()
{
    expectedSizes = stored.sizes;
    RandSeed = installed::tableSeed;
    for (int i = 0; i < 7; ++i) textLines[i] = UnscrambleEntry(stored.texts[i].data(), TextSlot, 255);
    for (int i = 0; i < 6; ++i) fileNames[i] = UnscrambleEntry(stored.names[i].data(), NameSlot, NameSlot);
    // Sizes were scrambled last, so they take the last draws.
    for (int i = 0; i < 6; ++i) expectedSizes[i] ^= uint32_t(Random(65535));
}

const std::string& TextLine(int i) { return textLines.at(i - 1); }
const std::string& FileName(int i) { return fileNames.at(i - 1); }
uint32_t ExpectedSize(int i) { return expectedSizes.at(i - 1); }
