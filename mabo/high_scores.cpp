/*
 * Keeps the table of best scores in memory, converts it to and from a fixed byte layout, and
 * enters a new score with the player's name. The table must be loaded before a score is placed, as
 * the search compares with its entries. Entering a name changes only the memory; saving is a
 * separate call.
 */
#include <algorithm>

#include "console.h"
#include "graphics.h"
#include "mabo_game.h"

namespace mabo {

const char* const highScoreFileName = "record.mab";
std::array<HighScoreEntry, TableSize> highScores;

namespace {
// The new table is written here first and then renamed over the old one.
const char* const newTableFileName = "record.new";
}

void HighScoreEntry::SetName(const std::string& name)
{
    nameLength = uint8_t(std::min<std::size_t>(name.size(), NameLength));
    std::copy_n(name.begin(), nameLength, nameChars.begin());
}

std::array<uint8_t, TableBytes> EncodeTable()
{
    std::array<uint8_t, TableBytes> bytes{};
    for (int i = 0; i < TableSize; ++i) {
        const HighScoreEntry& e = highScores[std::size_t(i)];
        // An entry is the name's length, the name's characters from byte 1, and the score in bytes
        // 15 to 18, lowest byte first: 1000 is stored as 232, 3, 0, 0.
        uint8_t* entry = &bytes[std::size_t(i) * EntryBytes];
        entry[0] = e.nameLength;
        std::copy(e.nameChars.begin(), e.nameChars.end(), entry + 1);
        const uint32_t s = uint32_t(e.score);
        for (int k = 0; k < 4; ++k) entry[15 + k] = uint8_t(s >> (8 * k));
    }
    return bytes;
}

void DecodeTable(const uint8_t bytes[TableBytes])
{
    for (int i = 0; i < TableSize; ++i) {
        HighScoreEntry& e = highScores[std::size_t(i)];
        const uint8_t* entry = &bytes[std::size_t(i) * EntryBytes];
        // A length beyond the field is taken as the whole field.
        e.nameLength = std::min<uint8_t>(entry[0], NameLength);
        std::copy(entry + 1, entry + 1 + NameLength, e.nameChars.begin());
        uint32_t s = 0;
        for (int k = 0; k < 4; ++k) s |= uint32_t(entry[15 + k]) << (8 * k);
        e.score = int32_t(s);
    }
}

void LoadHighScores()
{
    File f;
    Assign(f, highScoreFileName);
    SetIOChecking(false);
    // The record size is the whole table, so reading one record reads it all.
    Reset(f, TableBytes);
    const int opened = IOResult();
    SetIOChecking(true);
    if (opened != 0) {
        // Graphics are closed first so that the message appears on the text screen.
        closegraph();
        WriteLn(Cp437("Fichero no encontrado!!"));
        Halt(4);
    }
    uint8_t bytes[TableBytes];
    BlockRead(f, bytes, 1);
    Close(f);
    DecodeTable(bytes);
}

void SaveHighScores()
{
    const std::array<uint8_t, TableBytes> bytes = EncodeTable();
    SaveWholeFile(highScoreFileName, newTableFileName, bytes.data(), TableBytes);
}

// Finds the place of the current score and makes room for it, dropping the last entry. Only a
// lower score gives way, so a tie ranks below the older entry: with 900, 500, 200 and a new 500,
// the place is 3 and 200 moves down. The freed slot still holds its old entry until the caller
// fills it.
TablePlace FindTablePlace()
{
    for (int i = 0; i < TableSize; ++i) {
        if (highScores[i].score < score) {
            // Copied from the bottom up, so no entry is overwritten before it has moved.
            for (int k = TableSize - 2; k >= i; --k) highScores[k + 1] = highScores[k];
            return {i + 1, true};
        }
    }
    return {};
}

std::string FitName(const std::string& typed)
{
    std::string name = typed.substr(0, NameLength);
    // Padding to the full length makes the scores line up in the list.
    name.resize(NameLength, ' ');
    return name;
}

void EnterName()
{
    const TablePlace place = FindTablePlace();
    while (KeyPressed()) ReadKey();
    if (!place.qualifies) return;
    // The name is typed in text mode; the graphics mode is set again afterwards.
    restorecrtmode();
    TextBackground(Black);
    TextColor(Red);
    GotoXY(1, 10);
    WriteLn(Cp437("Enhorabuena. Has conseguido una de las mejores puntuaciones de este juego."));
    Write(Cp437("Introduce tu nombre:  "));
    HighScoreEntry& entry = highScores[std::size_t(place.place - 1)];
    entry.SetName(FitName(ReadLn()));
    entry.score = score;
    setgraphmode(VGAHi);
}

void DrawHighScoreList()
{
    settextstyle(DefaultFont, HorizDir, 1);
    settextjustify(LeftText, TopText);
    const int h = textheight("P");
    for (int i = 1; i <= TableSize; ++i) {
        const HighScoreEntry& entry = highScores[i - 1];
        // Colours count down from 13 for the first place.
        setcolor(14 - i);
        outtextxy(200, (h + 5) * i + 150, entry.Name() + "_____>" + RightAligned(entry.score, 10));
    }
}

}  // namespace mabo
