// The ten-entry table: its file form, finding a place, names, saving.
#include <cstring>
#include <filesystem>

#include "game_fixture.h"
#include "script_run.h"

using namespace mabo;

namespace {
// Fills the table from the top with the names P1, P2 and so on. The list may hold at most ten
// scores; a shorter one leaves the lower entries as they were.
void SetScores(std::initializer_list<int32_t> scores)
{
    int i = 0;
    for (int32_t s : scores) {
        HighScoreEntry& e = highScores[std::size_t(i++)];
        e.SetName("P" + std::to_string(i));
        e.score = s;
    }
}

std::vector<int32_t> Scores()
{
    std::vector<int32_t> scores;
    for (const HighScoreEntry& e : highScores) scores.push_back(e.score);
    return scores;
}
}  // namespace

TEST(MaboHighScores, PlaceIsBelowEqualScoresAndLowerEntriesMoveDown)
{
    struct Case {
        int32_t score;
        bool qualifies;
        int place;
        // FindTablePlace moves the lower entries down but does not write the new score, so the
        // entry at the found place still holds its old value. For 900 at place 4, the old 800
        // stands at both 4 and 5, and the last 300 drops out.
        std::vector<int32_t> after;
    };
    const std::vector<int32_t> before = {1000, 900, 900, 800, 700, 600, 500, 400, 300, 300};
    const Case cases[] = {
        {1001, true, 1, {1000, 1000, 900, 900, 800, 700, 600, 500, 400, 300}},
        {900, true, 4, {1000, 900, 900, 800, 800, 700, 600, 500, 400, 300}},
        {301, true, 9, {1000, 900, 900, 800, 700, 600, 500, 400, 300, 300}},
        {300, false, 0, before},
        {-5, false, 0, before},
    };
    for (const Case& test : cases) {
        // The search itself shifts entries, so each case needs the table set afresh.
        SetScores({1000, 900, 900, 800, 700, 600, 500, 400, 300, 300});
        score = test.score;
        const TablePlace place = FindTablePlace();
        EXPECT_EQ(place.qualifies, test.qualifies) << test.score;
        if (test.qualifies) {
            EXPECT_EQ(place.place, test.place) << test.score;
        }
        EXPECT_EQ(Scores(), test.after) << test.score;
    }
    // A score must beat the last entry, not equal it, so 0 does not enter even a table of zeros.
    SetScores({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    score = 0;
    EXPECT_FALSE(FindTablePlace().qualifies);
}

TEST(MaboHighScores, NamesAreCutAndPaddedToFourteen)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "              "},
        {"Ana", "Ana           "},
        {"Exactamente14c", "Exactamente14c"},
        {"Un nombre demasiado largo", "Un nombre dema"},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(FitName(typed), stored) << typed;
}

// An entry is a length byte, 14 name bytes and a signed four-byte score with its lowest byte
// first: 1 + 14 + 4 = 19.
TEST(MaboHighScores, FileFormIsTenEntriesOfNineteenBytes)
{
    uint8_t bytes[TableBytes] = {};
    for (int i = 0; i < TableSize; ++i) {
        uint8_t* e = &bytes[i * EntryBytes];
        e[0] = 3;
        std::memcpy(e + 1, "Eva***********", 14);
        // Only the score's low byte is set, so entry 10 starts at 9; the 1 put in its second byte
        // below adds 256 and makes 265.
        e[15] = uint8_t(i);
    }
    bytes[0] = 255;           // a length beyond the field shows only the field
    bytes[15 + 0] = 0xFE;     // entry 1: -2
    bytes[15 + 1] = 0xFF;
    bytes[15 + 2] = 0xFF;
    bytes[15 + 3] = 0xFF;
    bytes[9 * EntryBytes + 16] = 0x01;  // entry 10: 256 + 9
    DecodeTable(bytes);
    EXPECT_EQ(highScores[0].Name(), "Eva***********");
    EXPECT_EQ(highScores[0].score, -2);
    EXPECT_EQ(highScores[1].Name(), "Eva");
    EXPECT_EQ(highScores[9].score, 265);

    highScores[1].SetName(FitName("Ana"));
    const auto encoded = EncodeTable();
    // The length of 255 read above is written back as 14, the width of the field.
    EXPECT_EQ(encoded[0], 14);
    EXPECT_EQ(encoded[EntryBytes], 14);
    EXPECT_EQ(std::string(encoded.begin() + EntryBytes + 1, encoded.begin() + EntryBytes + 15), "Ana           ");
    // Entries 3 to 10 were not renamed and must come back byte for byte, including the asterisks
    // that lie beyond their name length of 3.
    EXPECT_EQ(std::vector<uint8_t>(encoded.begin() + 2 * EntryBytes, encoded.end()),
              std::vector<uint8_t>(bytes + 2 * EntryBytes, bytes + TableBytes));
}

TEST_F(MaboGame, SavedTableReplacesTheFileWholeAndLoadsBack)
{
    InScratchDir("mabo_save_table", [] {
        WriteBytes(highScoreFileName, std::vector<uint8_t>(TableBytes, 0));
        SetScores({90, 80, 70, 60, 50, 40, 30, 20, 10, 5});
        highScores[0].SetName(FitName("Pilar"));
        SaveHighScores();
        EXPECT_EQ(ReadBytes(highScoreFileName).size(), std::size_t(TableBytes));
        EXPECT_FALSE(std::filesystem::exists("record.new"));
        // Clearing the table in memory makes sure that the values compared below come from the
        // file.
        SetScores({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        LoadHighScores();
        EXPECT_EQ(highScores[0].Name(), "Pilar         ");
        EXPECT_EQ(Scores(), (std::vector<int32_t>{90, 80, 70, 60, 50, 40, 30, 20, 10, 5}));
    });
}

TEST_F(MaboGame, MissingOrShortTableStopsTheProgram)
{
    InScratchDir("mabo_missing_table", [] {
        // The fixture catches halts, so a stop shows up as an exception. ADD_FAILURE is reached
        // only if loading returns, and it does not throw, so both halves of the test run.
        try {
            LoadHighScores();
            ADD_FAILURE() << "a missing table did not stop the program";
        } catch (const machine::ProgramEnded& end) {
            EXPECT_EQ(end.code, 4);
        }
        // A full table takes 190 bytes; 100 end five bytes into the sixth entry. The file exists
        // this time, so the code differs from that for a missing one.
        WriteBytes(highScoreFileName, std::vector<uint8_t>(100, 0));
        try {
            StartGraphics();
            LoadHighScores();
            ADD_FAILURE() << "a short table did not stop the program";
        } catch (const machine::ProgramEnded& end) {
            EXPECT_EQ(end.code, 100);
        }
    });
}
