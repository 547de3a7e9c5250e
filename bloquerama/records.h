// The record table "Records.Blq": fifteen shown places and the working
// place 16 in which every new game starts and from which it climbs.
#pragma once

#include <cstdint>
#include <string>

namespace bloquerama {

constexpr int NameLength = 10;
struct Record {
    uint8_t nameLength;  // as stored; only the first 10 characters are ever used
    uint8_t name[NameLength];
    uint8_t lines;
    uint16_t pieces;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t weekday;  // 0 Sunday … 6 Saturday
    int32_t score;
};

constexpr int Places = 16;
constexpr int ShownPlaces = 15;
constexpr uint32_t RecordBytes = 30;
constexpr uint32_t TableBytes = Places * RecordBytes;
extern const char* const RecordFileName;

// Places 1–16; index 0 is unused.
extern Record records[Places + 1];
// The current game's place.
extern int16_t currentPlace;

void EncodeTable(uint8_t bytes[TableBytes]);
void DecodeTable(const uint8_t bytes[TableBytes]);
// The record's name, never longer than 10 characters.
std::string RecordName(const Record& record);
void SetRecordName(Record& record, const std::string& name);
// The Spanish weekday name; empty for a value outside 0–6.
std::string WeekdayName(uint16_t weekday);

void LoadRecordTable();
void SaveRecordTable();
void DrawSideTableRow(int place, int colour);
void DrawSideTable();
void ReRankCurrentRecord();
void EnterPlayerName();
// True when the player wants another game.
bool ShowGameOverScreens();
void DrawFullTable();

}  // namespace bloquerama
