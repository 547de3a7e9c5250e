/*
 * Keeps the record table in memory, converts it to and from its file form, and draws the side
 * table. LoadRecordTable must run at the start of a visit, since it also resets currentPlace and
 * quitFlag. During play ReRankCurrentRecord moves the current game up by swapping neighbours, with
 * currentPlace following it. The table is expected in descending order of score.
 */
#include "records.h"

#include <algorithm>
#include <cstring>

#include "console.h"
#include "graphics.h"
#include "play.h"
#include "scoring.h"

namespace bloquerama {

const char* const RecordFileName = "Records.Blq";
Record records[Places + 1];
int16_t currentPlace = Places;

namespace {

// The new table is written here first and then renamed over the old one.
const char* const NewRecordFileName = "Records.Nue";

// Low byte first: the year 1994, 0x07CA, is stored as CA 07.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Copies field by field at fixed offsets, so the file form does not depend on padding in the
// struct. EncodeRecord must use the same offsets.
void DecodeRecord(const uint8_t* p, Record& r)
{
    r.nameLength = p[0];
    std::memcpy(r.name, p + 1, NameLength);
    r.lines = p[11];
    r.pieces = Get16(p + 12);
    r.year = Get16(p + 14);
    r.month = Get16(p + 16);
    r.day = Get16(p + 18);
    r.hour = Get16(p + 20);
    r.minute = Get16(p + 22);
    r.weekday = Get16(p + 24);
    // Low word first; joined as unsigned so that a negative score survives the shift and comes
    // back unchanged.
    r.score = int32_t(uint32_t(Get16(p + 26)) | uint32_t(Get16(p + 28)) << 16);
}

void EncodeRecord(const Record& r, uint8_t* p)
{
    p[0] = r.nameLength;
    std::memcpy(p + 1, r.name, NameLength);
    p[11] = r.lines;
    Put16(p + 12, r.pieces);
    Put16(p + 14, r.year);
    Put16(p + 16, r.month);
    Put16(p + 18, r.day);
    Put16(p + 20, r.hour);
    Put16(p + 22, r.minute);
    Put16(p + 24, r.weekday);
    Put16(p + 26, uint16_t(uint32_t(r.score)));
    Put16(p + 28, uint16_t(uint32_t(r.score) >> 16));
}

int RowY(int place) { return 20 * place + 29; }

}  // namespace

void EncodeTable(uint8_t bytes[TableBytes])
{
    // Place 1 starts at byte 0 and place 16 at byte 450, as the unused index 0 is not stored.
    for (int i = 1; i <= Places; ++i) EncodeRecord(records[i], bytes + (i - 1) * RecordBytes);
}

void DecodeTable(const uint8_t bytes[TableBytes])
{
    for (int i = 1; i <= Places; ++i) DecodeRecord(bytes + (i - 1) * RecordBytes, records[i]);
}

std::string RecordName(const Record& record)
{
    // The length byte may come from the file and hold up to 255, while the array has 10 bytes and
    // no terminator.
    return std::string(reinterpret_cast<const char*>(record.name), std::min<int>(record.nameLength, NameLength));
}

void SetRecordName(Record& record, const std::string& name)
{
    // Clears old letters, which would otherwise stay behind a shorter name and be saved with it.
    std::memset(record.name, 0, NameLength);
    record.nameLength = uint8_t(std::min<std::size_t>(name.size(), NameLength));
    std::memcpy(record.name, name.data(), record.nameLength);
}

std::string WeekdayName(uint16_t weekday)
{
    static const char* const names[7] = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
    return weekday < 7 ? Cp437(names[weekday]) : std::string();
}

void LoadRecordTable()
{
    File f;
    Assign(f, RecordFileName);
    // With checking off, a failed open is reported through IOResult instead of stopping the
    // program.
    SetIOChecking(false);
    // The block size is the whole table, so the BlockRead below asks for one block of 480 bytes.
    Reset(f, TableBytes);
    int missing = IOResult();
    SetIOChecking(true);
    if (missing != 0) {
        outtextxy(120, 20, "Falta Fichero De Records");
        Delay(5000);
        closegraph();
        Halt(4);
    }
    uint8_t bytes[TableBytes];
    BlockRead(f, bytes, 1);
    Close(f);
    DecodeTable(bytes);
    currentPlace = Places;
    // The flag outlives a visit; left set, it would end the next one right after the name entry.
    quitFlag = false;
    for (std::string& text : panelTexts) text.clear();
}

void SaveRecordTable()
{
    uint8_t bytes[TableBytes];
    EncodeTable(bytes);
    SaveWholeFile(RecordFileName, NewRecordFileName, bytes, TableBytes);
}

void DrawSideTableRow(int place, int colour)
{
    // The working place 16 has no row on screen.
    if (place < 1 || place > ShownPlaces) return;
    const Record& r = records[place];
    setcolor(colour);
    outtextxy(444, RowY(place), std::to_string(place));
    outtextxy(508, RowY(place), RecordName(r));
    outtextxy(585, RowY(place), std::to_string(r.score));
}

void DrawSideTable()
{
    for (int i = 1; i <= ShownPlaces; ++i) DrawSideTableRow(i, i == currentPlace ? Yellow : DarkGray);
}

// Equal scores do not pass: an older record keeps its place.
void ReRankCurrentRecord()
{
    // One piece may earn enough to climb several places, so this repeats until the score above is
    // at least as high or place 1 is reached.
    while (currentPlace > 1 && records[currentPlace].score > records[currentPlace - 1].score) {
        // Paints over the overtaken row while its old text is still at this place; after the swap
        // it is redrawn one row lower.
        DrawSideTableRow(currentPlace - 1, Cyan);
        std::swap(records[currentPlace], records[currentPlace - 1]);
        --currentPlace;
        if (currentPlace + 1 <= ShownPlaces) DrawSideTableRow(currentPlace + 1, DarkGray);
    }
    // Needed even without a climb, because AccountForPiece has painted over this row.
    if (currentPlace <= ShownPlaces) DrawSideTableRow(currentPlace, Yellow);
}

}  // namespace bloquerama
