/*
 * Checks the table of sixteen records from three sides: how the current record is ranked, the
 * 480-byte file the table is loaded from and saved to, and the dialogs that take a name or ask
 * before leaving. Tests that touch the file first enter a scratch folder, because the file name is
 * relative. Dialog tests queue their keys before the call, which then reads them from the emulated
 * keyboard. A program end arrives as a machine::ProgramEnded exception, so its exit code can be
 * compared.
 */
#include <cstring>

#include "console.h"
#include "fixture.h"
#include "key_codes.h"

using namespace bloquerama;

namespace {

// Places count from 1, so index 0 of records is left alone. Only the scores change.
void SetScores(std::initializer_list<int32_t> scores)
{
    int place = 1;
    for (int32_t s : scores) records[place++].score = s;
}

// A hand-made table: place 1 with every field distinct, a long name length
// and a bad weekday further down, place 16 empty.
std::vector<uint8_t> Fixture()
{
    std::vector<uint8_t> bytes(480, 0);
    // One record takes 30 bytes: name length, ten name bytes, one byte of lines, then two bytes
    // each, low byte first, for pieces, year, month, day, hour, minute and weekday, and four for
    // the score. 0xCA, 0x07 is thus 0x07CA = 1994. The four X lie past the length of 6 and must
    // not show up in the name.
    const uint8_t first[30] = {6,    'S',  'e',  0xA4, 'o',  'r',  'a',  'X',  'X',  'X',  'X',  200,  0x34, 0x12, 0xCA,
                               0x07, 0x0C, 0x00, 0x1F, 0x00, 0x17, 0x00, 0x05, 0x00, 0x03, 0x00, 0x04, 0x03, 0x02, 0x01};
    std::memcpy(bytes.data(), first, 30);
    uint8_t* second = bytes.data() + 30;
    second[0] = 13;  // longer than a name can be
    std::memcpy(second + 1, "ABCDEFGHIJ", 10);
    second[24] = 9;                                     // no such weekday
    second[26] = 0xFB, second[27] = 0xFF, second[28] = 0xFF, second[29] = 0xFF;  // −5
    return bytes;
}

}  // namespace

// The blocks build on each other: each starts from the place and the order the one before left
// behind.
TEST_F(BloqueramaTest, ReRankPassesOnlyLowerScores)
{
    SetScores({9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1500, 1400, 1300, 1200, 1100, 1000, 900, 0});
    records[16].score = 0;
    ReRankCurrentRecord();
    EXPECT_EQ(currentPlace, 16);

    records[16].score = 900;  // equal to place 15: the older record keeps its place
    ReRankCurrentRecord();
    EXPECT_EQ(currentPlace, 16);

    records[16].score = 901;
    ReRankCurrentRecord();
    EXPECT_EQ(currentPlace, 15);
    EXPECT_EQ(records[16].score, 900);

    // From place 15, 7000 passes everything from 1000 up to 6000 and stops below the equal score
    // at place 3. Each record passed moves down one place: 6000 from 4 to 5, 1000 from 14 to 15.
    records[15].score = 7000;
    ReRankCurrentRecord();
    EXPECT_EQ(currentPlace, 4);
    EXPECT_EQ(records[3].score, 7000);
    EXPECT_EQ(records[5].score, 6000);
    EXPECT_EQ(records[15].score, 1000);

    records[4].score = 9500;
    ReRankCurrentRecord();
    EXPECT_EQ(currentPlace, 1);
    EXPECT_EQ(records[2].score, 9000);
}

TEST_F(BloqueramaTest, RecordFileRoundTripsByteForByte)
{
    EnterScratchDir("bloquerama_round_trip");
    WriteBytes(RecordFileName, Fixture());
    LoadRecordTable();
    const Record& r = records[1];
    EXPECT_EQ(RecordName(r), "Se\xA4ora");
    EXPECT_EQ(r.lines, 200);
    EXPECT_EQ(r.pieces, 0x1234);
    EXPECT_EQ(r.year, 1994);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 31);
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 5);
    EXPECT_EQ(r.weekday, 3);
    EXPECT_EQ(r.score, 0x01020304);
    EXPECT_EQ(WeekdayName(r.weekday), "Mi\x82rcoles");
    EXPECT_EQ(RecordName(records[2]), "ABCDEFGHIJ");
    EXPECT_EQ(WeekdayName(records[2].weekday), "");
    EXPECT_EQ(records[2].score, -5);
    EXPECT_EQ(currentPlace, 16);

    // The drawing has to cope with the overlong name length and the bad weekday too; the picture
    // itself is not compared.
    DrawSideTable();
    DrawFullTable();

    // Only the score changes, so the other bytes must come back as loaded, including the length
    // 13, the weekday 9 and the X filler after the first name.
    records[1].score = 77;
    SaveRecordTable();
    std::vector<uint8_t> expected = Fixture();
    expected[26] = 77, expected[27] = 0, expected[28] = 0, expected[29] = 0;
    EXPECT_EQ(ReadBytes(RecordFileName), expected);
    EXPECT_FALSE(std::filesystem::exists("Records.Nue"));
}

TEST_F(BloqueramaTest, LoadingEndsTheProgramWhenTheFileIsMissingOrShort)
{
    EnterScratchDir("bloquerama_missing_records");
    try {
        LoadRecordTable();
        ADD_FAILURE() << "the program went on";
    } catch (const machine::ProgramEnded& end) {
        EXPECT_EQ(end.code, 4);
    }
    // One byte less than 16 × 30; a short file ends with a different code from a missing one.
    WriteBytes(RecordFileName, std::vector<uint8_t>(479, 0));
    try {
        LoadRecordTable();
        ADD_FAILURE() << "the program went on";
    } catch (const machine::ProgramEnded& end) {
        EXPECT_EQ(end.code, 100);
    }
}

TEST_F(BloqueramaTest, NameEntryKeys)
{
    EnterScratchDir("bloquerama_name_entry");
    machine::PressKey(13);       // Enter on an empty name: ignored
    machine::PressKey(8);        // Backspace on an empty name: ignored
    machine::PressKey(0, 0x4B);  // an extended key, both codes skipped
    machine::PressKey('a');
    machine::PressKey(8);
    machine::PressKey(keys::Esc);  // then no
    machine::PressKey('x');
    machine::PressKey(8);
    machine::PressKey(3);  // control characters are taken as typed
    machine::PressKey(13);
    quitFlag = false;
    EnterPlayerName();
    EXPECT_FALSE(quitFlag);
    EXPECT_EQ(RecordName(records[16]), "\x03");

    // The first ten characters, space included, fill the name. The \x03 of the previous entry must
    // be gone, so each entry starts from an empty name.
    for (char c : std::string("Pepe Lopez!")) machine::PressKey(uint8_t(c));  // the eleventh is ignored
    machine::PressKey(13);
    EnterPlayerName();
    EXPECT_EQ(RecordName(records[16]), "Pepe Lopez");
    EXPECT_EQ(currentPlace, 16);
    EXPECT_EQ(fallDelay, SlowestFallDelay);
    EXPECT_FALSE(std::filesystem::exists(RecordFileName));
    // Prompt and name are drawn over in black again: the well is as it was.
    for (int y = 45; y < 445; ++y)
        for (int x = 211; x < 371; ++x) ASSERT_EQ(getpixel(x, y), 0) << x << "," << y;
}

// The unfinished name is saved as well: place 16 starts at byte 15 × 30 = 450, and its first
// letter follows the length byte. The score of place 3 sits at 2 × 30 + 26 = 86.
TEST_F(BloqueramaTest, ConfirmedEscDuringNameEntrySavesAndQuits)
{
    EnterScratchDir("bloquerama_name_entry_quit");
    records[3].score = 5;
    machine::PressKey('Z');
    machine::PressKey(27);
    machine::PressKey('S');
    quitFlag = false;
    EnterPlayerName();
    EXPECT_TRUE(quitFlag);
    std::vector<uint8_t> saved = ReadBytes(RecordFileName);
    ASSERT_EQ(saved.size(), 480u);
    EXPECT_EQ(saved[2 * 30 + 26], 5);
    EXPECT_EQ(saved[15 * 30 + 1], 'Z');
}

TEST_F(BloqueramaTest, ConfirmLeaveRestoresTheScreenOnNo)
{
    EnterScratchDir("bloquerama_confirm");
    // Sixteen stripes, one in each colour, give the dialog a background on which a badly restored
    // pixel shows.
    for (int i = 0; i < 16; ++i) {
        setfillstyle(SolidFill, i);
        bar(240 + 6 * i, 200, 245 + 6 * i, 300);
    }
    std::vector<uint8_t> before = ScreenCopy();
    machine::PressKey(0, 0x1F);  // an extended key is a no, and its second code is used up
    EXPECT_FALSE(ConfirmLeave());
    // A second code left in the buffer would be read as the answer to the next question.
    EXPECT_FALSE(KeyPressed());
    machine::PressKey('n');
    EXPECT_FALSE(ConfirmLeave());
    EXPECT_EQ(PixelsDiffering(ScreenCopy(), before), 0);
    EXPECT_FALSE(std::filesystem::exists(RecordFileName));
    machine::PressKey('s');
    EXPECT_TRUE(ConfirmLeave());
    EXPECT_EQ(ReadBytes(RecordFileName).size(), 480u);
}
