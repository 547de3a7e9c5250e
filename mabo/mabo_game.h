// Mabo's module: the state of one visit and the operations over it, shared by
// the game's own files (and its tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mabo {

// ---- Cell values and board geometry -----------------------------------------
constexpr uint8_t Empty = 0;
constexpr uint8_t Wall = 10;  // walls, floor, and every cell of the colour bomb
constexpr uint8_t ColourBomb = 10;
constexpr uint8_t MarkOffset = 20;  // a marked cell holds its colour + 20

constexpr int FirstColumn = 1;   // the left wall
constexpr int LastColumn = 13;   // beyond the right wall, always empty
constexpr int TopRow = -5;       // the hidden margin spans rows -5..-1
constexpr int FloorRow = 22;
constexpr int LeftPlayColumn = 2;
constexpr int RightPlayColumn = 11;
constexpr int RightWallColumn = 12;
constexpr int BottomPlayRow = 21;
constexpr int SpawnColumn = 6;

// Screen place of a cell's column.
constexpr int ColumnX(int column) { return 16 * column + 208; }

// ---- Image blocks -----------------------------------------------------------
struct ImageBlock {
    void* data = nullptr;
    unsigned size = 0;
};
// Reserves a block for the rectangle and captures it.
ImageBlock CaptureImage(int x1, int y1, int x2, int y2);
void ReleaseImage(ImageBlock& image);
void PutImage(int x, int y, const ImageBlock& image);

// ---- Board, trios and play (board.cpp, play.cpp, cell_images.cpp) ------------
// Reads outside the board (columns 1..13, rows -5..22) give an empty cell.
uint8_t Cell(int column, int row);
void SetCell(int column, int row, uint8_t value);

using Trio = std::array<uint8_t, 3>;  // top, middle, bottom

extern Trio currentTrio;
extern Trio nextTrio;
extern int16_t trioColumn;
extern int16_t trioRow;
extern int16_t subStep;
extern int16_t lastDrawnColumn;
extern uint8_t columnHeight[13];  // columns 1..12 used
extern bool movesEnabled;
extern bool dropRequest;
extern bool gameOver;
extern uint8_t lastKey;

// Image index 1 is the eraser, 2..9 the ball colours, 10 the colour bomb.
constexpr int ImageCount = 10;
extern ImageBlock ballImage[ImageCount + 1];
extern ImageBlock flatImage[ImageCount + 1];
constexpr int EraserImage = 1;

// Empties the board and builds walls and floor; every column height 0.
void ClearBoard();
void BuildCellImages();
void StartGame();
enum class GameOutcome { GameOver, Quit };
GameOutcome PlayGame();
void PollKeyboard();
void DrawTrio();
void EraseTrio();
void EraseTopCell();
void DrawNextTrio();
void CheckGameOver();
void ShowGameOver();
// The colour actually set for step colour (0..16) of the "GAME OVER." animation.
int GameOverColour(int step);

// ---- Line matching and removal (lines.cpp) ------------------------------------
extern bool colourBombAvailable;
void ChooseNextTrio();
void RandomTrio();
void DetonateColourBomb();
void ResolveLines();
// One search of the whole board; true if any cell of the playfield is marked afterwards.
bool MarkLines();
void FlashMarked();
void RemovalPass();

// ---- Score, level, speed and panels (score.cpp) --------------------------------
extern int32_t score;
extern int16_t gain;
extern int16_t level;
extern int32_t piecesInLevel;
extern int32_t pollCount;
extern int32_t speedBase;
extern uint8_t colourCount;

extern ImageBlock scorePatch;
extern ImageBlock gainPatch;
extern ImageBlock levelPatch;
// Captures the three blank patches from the cleared screen.
void CaptureBlankPatches();

void AskProcessorClass();
// The speed base for an answer to the processor question, 0 for any other key.
int32_t SpeedBaseFor(uint8_t key);
// For the rest of the visit the machine polls at the pace of the processor
// named: a faster one takes more polls for the same fall, and its polls
// are quicker by as much. RestoreMenuPace puts the machine's own pace back.
void UseNamedProcessorPace();
void RestoreMenuPace();
void ScoreLanding();
void DrawLevelPanel();
void DrawScorePanel();
void DrawGainPanel();
void DrawTitleWord();
// The number right-aligned in width characters.
std::string RightAligned(int32_t value, int width);

// ---- Visit, screen file and title screen (visit.cpp) -----------------------------
void ShowIntro();
void DrawScreenFile();
void ShowTitleScreen();
void FreeImages();

// ---- High-score table (high_scores.cpp) ------------------------------------------
constexpr int TableSize = 10;
constexpr int NameLength = 14;
constexpr int EntryBytes = 19;
constexpr int TableBytes = TableSize * EntryBytes;  // 190
extern const char* const highScoreFileName;

struct HighScoreEntry {
    uint8_t nameLength = 0;  // 0..14
    std::array<char, NameLength> nameChars{};  // code page 437; past the length they carry no meaning
    int32_t score = 0;

    std::string Name() const { return std::string(nameChars.data(), nameLength); }
    void SetName(const std::string& name);
};
extern std::array<HighScoreEntry, TableSize> highScores;

// The table as stored in the file, and back (names longer than 14 are cut).
std::array<uint8_t, TableBytes> EncodeTable();
void DecodeTable(const uint8_t bytes[TableBytes]);

void LoadHighScores();
void SaveHighScores();
struct TablePlace {
    int place = 0;  // 1..10
    bool qualifies = false;
};
TablePlace FindTablePlace();
// A typed line cut to 14 characters and padded with spaces to 14.
std::string FitName(const std::string& typed);
void EnterName();
void DrawHighScoreList();

// ---- Pause and shell-out (pause_shell.cpp) ------------------------------------------
void PauseGame();
void ShellOut();
void SaveBoardArea();
void RestoreBoardArea();
// Gives back the board area saved, if a visit ended while it was held (a replay stopped).
void ReleaseBoardArea();

}  // namespace mabo
