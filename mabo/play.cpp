/*
 * Plays one game: a trio falls through the board in sub-steps of 4 pixels, lands, has its lines
 * resolved and its landing scored, and the next one follows until the top of the spawn column is
 * blocked. Keys are taken by polling inside the waits, so a poll can move or rotate the trio, or
 * pause the game, between any two drawings. The number of polls per wait sets the speed of the
 * fall. The last key stays in a shared variable, through which Esc ends the waits and the visit.
 */
#include "console.h"
#include "graphics.h"
#include "key_codes.h"
#include "mabo_game.h"

namespace mabo {

Trio currentTrio;
Trio nextTrio;
int16_t trioColumn;
int16_t trioRow;
int16_t subStep;
int16_t lastDrawnColumn;
bool movesEnabled;
bool dropRequest;
bool gameOver;
uint8_t lastKey;

namespace {
// A row is 16 pixels and a sub-step 4: row 2, sub-step 3, middle ball (k = 1) gives 32 + 12 + 1 +
// 16 = 61.
int TrioCellY(int k) { return 16 * trioRow + 4 * subStep + 1 + 16 * k; }

void DrawTrioAt(int column)
{
    for (int k = 0; k < 3; ++k) PutImage(ColumnX(column), TrioCellY(k), ballImage[currentTrio[k]]);
}

// Waits poll count + 1 polls, ended early by a drop request; false when Esc was the last key.
bool WaitSubStep()
{
    for (int32_t poll = 0; poll <= pollCount; ++poll) {
        PollKeyboard();
        if (lastKey == keys::Esc) return false;
        // The request stays set until the next row starts, so the remaining sub-steps of this row
        // take one poll each.
        if (dropRequest) break;
    }
    return true;
}

void LandingPause()
{
    movesEnabled = false;
    // Sideways moves are locked but keys are still read, so the trio can be rotated until PlayGame
    // stores it in the board.
    for (int32_t poll = 0; poll < pollCount; ++poll) PollKeyboard();
    movesEnabled = true;
    dropRequest = false;
}
}  // namespace

void StartGame()
{
    colourBombAvailable = true;
    score = 0;
    gain = 0;
    level = 0;
    gameOver = false;
    ClearBoard();
    dropRequest = false;
    piecesInLevel = 0;
    colourCount = 4;
    pollCount = speedBase;
    currentTrio = {0, 0, 0};
    nextTrio = {0, 0, 0};
    Randomize();
    movesEnabled = true;
    DrawLevelPanel();
    DrawScorePanel();
    DrawGainPanel();
}

GameOutcome PlayGame()
{
    StartGame();
    RandomTrio();
    do {
        gain = 0;
        currentTrio = nextTrio;
        ChooseNextTrio();
        trioColumn = SpawnColumn;
        // The row is incremented before the first drawing, so the trio first appears in rows 0 to
        // 2.
        trioRow = -1;
        lastDrawnColumn = SpawnColumn;
        do {
            dropRequest = false;
            ++trioRow;
            for (subStep = 0;; ++subStep) {
                DrawTrio();
                if (!WaitSubStep()) return GameOutcome::Quit;
                EraseTopCell();
                // Leaving before the increment keeps subStep at 3, so the landed trio is drawn
                // where its last sub-step put it.
                if (subStep == 3) break;
            }
        } while (Cell(trioColumn, trioRow + 3) == Empty);

        DrawTrio();
        LandingPause();
        for (int k = 0; k < 3; ++k) SetCell(trioColumn, trioRow + k, currentTrio[k]);
        columnHeight[trioColumn] += 3;
        if (Cell(trioColumn, trioRow) == ColourBomb) DetonateColourBomb();
        ResolveLines();
        ScoreLanding();
        CheckGameOver();
    } while (!gameOver);
    ShowGameOver();
    return GameOutcome::GameOver;
}

void PollKeyboard()
{
    constexpr char reads[] = {'j', 'l', 'k', ' ', 'h', 'q', keys::Esc};
    // Stated again at every poll because PauseGame asks for a different kind of input.
    WantInput(InputKind::PlayKeys, {reads, sizeof reads});
    if (!KeyPressed()) return;
    lastKey = UpCase(ReadKey());
    switch (lastKey) {
    case keys::Esc:
        SaveHighScores();
        return;
    case 'J':
        // Walls are non-empty cells, so this one test stops the trio both at the sides and against
        // stacked balls.
        if (movesEnabled && Cell(trioColumn - 1, trioRow + 2) == Empty) --trioColumn;
        break;
    case 'L':
        if (movesEnabled && Cell(trioColumn + 1, trioRow + 2) == Empty) ++trioColumn;
        break;
    case ' ':
        dropRequest = true;
        break;
    case 'K':
        // The bottom ball goes to the top and the others move down one: {1, 2, 3} becomes {3, 1,
        // 2}.
        currentTrio = {currentTrio[2], currentTrio[0], currentTrio[1]};
        DrawTrio();
        break;
    case 'H':
        PauseGame();
        break;
    case 'Q':
        ShellOut();
        break;
    default:
        break;
    }
    if (trioColumn != lastDrawnColumn) {
        // The erasing uses lastDrawnColumn, so it has to come before that variable takes the new
        // column.
        EraseTrio();
        DrawTrio();
        lastDrawnColumn = trioColumn;
    }
}

void DrawTrio() { DrawTrioAt(trioColumn); }

void EraseTrio()
{
    for (int k = 0; k < 3; ++k) PutImage(ColumnX(lastDrawnColumn), TrioCellY(k), ballImage[EraserImage]);
}

// Each sub-step moves the trio 4 pixels down, and the next drawing covers all of the old one but a
// strip at the top; clearing the top ball's place removes it.
void EraseTopCell() { PutImage(ColumnX(lastDrawnColumn), TrioCellY(0), ballImage[EraserImage]); }

void DrawNextTrio()
{
    for (int k = 0; k < 3; ++k) PutImage(505, 101 + 16 * k, ballImage[nextTrio[k]]);
}

// The next trio would start in rows 0 to 2. The first filled row among them, from the top, ends
// the game, and the next trio is drawn with its bottom ball there and as many of the others as fit
// above: row 1 filled shows only the bottom and middle balls.
void CheckGameOver()
{
    const int x = ColumnX(SpawnColumn);
    const Trio& t = nextTrio;
    if (Cell(SpawnColumn, 0) != Empty) {
        PutImage(x, 0, ballImage[t[2]]);
    } else if (Cell(SpawnColumn, 1) != Empty) {
        PutImage(x, 16, ballImage[t[2]]);
        PutImage(x, 0, ballImage[t[1]]);
    } else if (Cell(SpawnColumn, 2) != Empty) {
        PutImage(x, 32, ballImage[t[2]]);
        PutImage(x, 0, ballImage[t[0]]);
        PutImage(x, 16, ballImage[t[1]]);
    } else {
        return;
    }
    gameOver = true;
}

// The sixteen-colour screen keeps the low four bits of a colour, so the
// seventeenth step (16) draws in black and the word blinks out at the end.
int GameOverColour(int step) { return step & 15; }

void ShowGameOver()
{
    settextstyle(DefaultFont, HorizDir, 2);
    settextjustify(LeftText, TopText);
    // The keys pressed meanwhile are dropped before the name is asked for.
    WantInput(InputKind::Nothing);
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step <= 16; ++step) {
            setcolor(GameOverColour(step));
            outtextxy(245, 160, "GAME OVER.");
            Delay(100);
        }
    }
}

}  // namespace mabo
