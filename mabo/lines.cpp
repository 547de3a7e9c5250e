/*
 * Finds lines of three or more equal balls, removes them and chooses the next trio. A marked ball
 * keeps its colour under an added offset, so one ball can belong to several lines and still match
 * while the search goes on. Marking, flashing and removing repeat until no mark is found, because
 * balls that drop may form new lines. Board, column heights and screen are changed together here
 * and must stay in step.
 */
#include "console.h"
#include "graphics.h"
#include "mabo_game.h"

namespace mabo {

bool colourBombAvailable;

namespace {
uint8_t ColourOf(int column, int row) { return Cell(column, row) % MarkOffset; }
bool IsMarked(int column, int row) { return Cell(column, row) >= MarkOffset; }

void Mark(int column, int row)
{
    // A ball shared by two lines must get the offset only once, or its colour could no longer be
    // recovered.
    if (!IsMarked(column, row)) SetCell(column, row, Cell(column, row) + MarkOffset);
}

void MarkThree(int c1, int r1, int c2, int r2, int c3, int r3)
{
    Mark(c1, r1);
    Mark(c2, r2);
    Mark(c3, r3);
}

bool AnyMarked()
{
    for (int r = 0; r <= BottomPlayRow; ++r)
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c)
            if (IsMarked(c, r)) return true;
    return false;
}

void PutMarked(const ImageBlock images[])
{
    for (int r = BottomPlayRow; r >= 0; --r)
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c)
            if (IsMarked(c, r)) PutImage(ColumnX(c), 16 * r + 12, images[ColourOf(c, r)]);
}

// Removes the lowest marked run of the column; false if it has none.
bool RemoveLowestRun(int c)
{
    if (Cell(c, BottomPlayRow) == Empty) return false;
    // From the bottom, b stops at the lowest marked ball and s at the first unmarked cell above
    // the run. With rows 18 to 20 marked, b is 20, s is 17, n is 3 and t is 18.
    int b = BottomPlayRow;
    while (Cell(c, b) != Empty && !IsMarked(c, b)) --b;
    if (Cell(c, b) == Empty) return false;
    // The hidden margin above row 0 is never marked, so a run that reaches
    // row 0 is taken whole here.
    int s = b;
    while (IsMarked(c, s)) --s;
    const int n = b - s;
    const int t = s + 1;

    const int x = ColumnX(c);
    // The picture above the run moves down 16 pixels for each ball removed, and eraser images
    // blank the n cells this leaves at the top.
    ImageBlock strip = CaptureImage(x, 0, x + 15, 16 * t + 12);
    PutImage(x, 16 * n, strip);
    ReleaseImage(strip);
    for (int k = 0; k < n; ++k) PutImage(x, 16 * k, ballImage[EraserImage]);

    // Going upwards, each cell is read before it is overwritten. Rows above 0 come from the hidden
    // margin, or as Empty beyond it.
    for (int r = b; r >= 0; --r) SetCell(c, r, Cell(c, r - n));
    columnHeight[c] -= n;
    // The gain is for each run, whatever its length: at level 2 it is 15.
    gain += 5 * (level + 1);
    return true;
}
}  // namespace

void ChooseNextTrio()
{
    if (colourBombAvailable) {
        uint8_t highest = 0, lowest = 22;
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c) {
            if (columnHeight[c] > highest) highest = columnHeight[c];
            if (columnHeight[c] < lowest) lowest = columnHeight[c];
        }
        // The bomb is dealt when the tallest column has at least 13 balls and the shortest at
        // least 5; until then it stays available.
        if (highest > 12 && lowest >= 5) {
            nextTrio = {ColourBomb, ColourBomb, ColourBomb};
            DrawNextTrio();
            colourBombAvailable = false;
            return;
        }
    }
    RandomTrio();
}

void RandomTrio()
{
    // Colours run from 2 to colourCount + 1, as image 1 is the black eraser.
    for (uint8_t& ball : nextTrio) ball = uint8_t(2 + Random(colourCount));
    DrawNextTrio();
}

// Takes its target from the cell three rows below the trio's row and only marks the matching
// cells. MarkLines also reports marks already set, so a following ResolveLines removes them.
void DetonateColourBomb()
{
    const uint8_t target = Cell(trioColumn, trioRow + 3);
    for (int r = 0; r <= BottomPlayRow; ++r)
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c)
            if (Cell(c, r) == target) Mark(c, r);
}

bool MarkLines()
{
    // Ending at row 2 keeps r - 2 at 0 or above, so no mark reaches the hidden margin. Longer
    // lines are covered by overlapping threes: four balls in columns 3 to 6 are marked from 3 and
    // again from 4.
    for (int r = BottomPlayRow; r >= 2; --r) {
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c) {
            const uint8_t v = ColourOf(c, r);
            if (v != Empty) {
                if (ColourOf(c + 1, r) == v && ColourOf(c + 2, r) == v) MarkThree(c, r, c + 1, r, c + 2, r);
                if (ColourOf(c, r - 1) == v && ColourOf(c, r - 2) == v) MarkThree(c, r, c, r - 1, c, r - 2);
                if (ColourOf(c + 1, r - 1) == v && ColourOf(c + 2, r - 2) == v)
                    MarkThree(c, r, c + 1, r - 1, c + 2, r - 2);
            }
            // The diagonal falling to the right starts two rows up, so it is tested even when the
            // cell at r is empty.
            const uint8_t w = ColourOf(c, r - 2);
            if (w != Empty && ColourOf(c + 1, r - 1) == w && ColourOf(c + 2, r) == w)
                MarkThree(c, r - 2, c + 1, r - 1, c + 2, r);
        }
    }
    return AnyMarked();
}

void ResolveLines()
{
    while (MarkLines()) {
        FlashMarked();
        RemovalPass();
    }
}

void FlashMarked()
{
    for (int i = 0; i < 3; ++i) {
        PutMarked(flatImage);
        Delay(110);
        // Each flash ends on the round balls, which leaves the picture whole for the removal.
        PutMarked(ballImage);
        Delay(110);
    }
}

void RemovalPass()
{
    bool removed;
    // A round takes at most one run from each column, so a column with two separate runs needs two
    // rounds.
    do {
        Sound(100);
        removed = false;
        for (int c = LeftPlayColumn; c <= RightPlayColumn; ++c)
            if (RemoveLowestRun(c)) removed = true;
        Delay(10);
        NoSound();
    } while (removed);
}

}  // namespace mabo
