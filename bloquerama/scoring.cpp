/*
 * Scores each locked piece, derives level and speed from the rows cleared, and draws the side
 * panel and statistics bars. AccountForPiece works on the record at currentPlace in a fixed order:
 * paint over the old figures, update, draw the new ones, then re-rank. panelTexts keeps the last
 * figures as text, so they can be painted over or redrawn without recalculation.
 */
#include "scoring.h"

#include "console.h"
#include "graphics.h"
#include "play.h"
#include "records.h"

namespace bloquerama {

uint8_t level = 0;
uint8_t statistics[8];
std::string panelTexts[4];

namespace {

constexpr int PanelX = 85;
constexpr int panelY[4] = {46, 126, 206, 286};

// The number right-aligned in a field of the given width.
std::string Field(long value, std::size_t width)
{
    std::string digits = std::to_string(value);
    // Pads on the left, so 42 in width 4 gets two spaces in front; a longer number is not cut.
    return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
}

int BarTop(int kind) { return 11 * kind + 365; }

}  // namespace

uint16_t FallDelayForLevel(uint8_t level)
{
    // Levels can reach 25, and beyond 10 the square would grow again. Level 0 gives 10000, level 3
    // gives 4900 and level 10 gives 0.
    if (level > 10) return 0;
    return uint16_t((10 - level) * (10 - level) * 100);
}

// Two rows give rowPoints 3, so with five drops the piece earns 347 * 3 + 61 * 5 + 93 = 1439.
void AccountForPiece(int rowsRemoved, int rowPoints, uint8_t drops)
{
    Record& game = records[currentPlace];
    // Must come before the update, while panelTexts and the record still hold the text on screen.
    DrawPanelFigures(LightGray);
    if (currentPlace <= ShownPlaces) DrawSideTableRow(currentPlace, Cyan);
    // 32 bits signed, wrapping as the machine's arithmetic does.
    game.score = int32_t(uint32_t(game.score) + uint32_t(347 * rowPoints + 61 * drops + 93));
    // One byte in the record: it stays at 255 rather than wrap back to 0.
    int lines = game.lines + rowsRemoved;
    game.lines = uint8_t(lines > 255 ? 255 : lines);
    game.pieces = uint16_t(game.pieces + 1);
    level = uint8_t(game.lines / 10);
    fallDelay = FallDelayForLevel(level);
    ShowPanelFigures(Magenta);
    if (rowsRemoved == 4) PlayCelebration();
    // Comes last: after a swap the reference game names the overtaken record, no longer the
    // current one.
    ReRankCurrentRecord();
}

void ShowPanelFigures(int colour)
{
    const Record& game = records[currentPlace];
    panelTexts[0] = Field(game.score, 7);
    panelTexts[1] = Field(game.pieces, 4);
    panelTexts[2] = Field(game.lines, 4);
    panelTexts[3] = Field(level, 2);
    DrawPanelFigures(colour);
}

void DrawPanelFigures(int colour)
{
    setcolor(colour);
    for (int i = 0; i < 4; ++i) outtextxy(PanelX, panelY[i], panelTexts[i]);
}

void AddStatisticsStep(int kind)
{
    int m = statistics[kind];
    setfillstyle(SolidFill, kind);
    // Each piece adds a 3-pixel slice: the first covers x 450 to 452, the second 453 to 455.
    // DrawStatisticsBars draws the same length in one go.
    bar(450 + 3 * m, BarTop(kind), 452 + 3 * m, BarTop(kind) + 3);
    statistics[kind] = uint8_t(m + 1);
}

void DrawStatisticsBars()
{
    for (int kind = 1; kind <= 7; ++kind) {
        int m = statistics[kind];
        // An empty bar would have its right edge at 449, left of its start.
        if (m == 0) continue;
        setfillstyle(SolidFill, kind);
        bar(450, BarTop(kind), 449 + 3 * m, BarTop(kind) + 3);
    }
}

void PlayCelebration()
{
    settextstyle(TriplexFont, HorizDir, 0);
    for (int j = 1; j <= 20; ++j) {
        setcolor(j % 2 == 1 ? Black : Yellow);
        outtextxy(289, 5, "Bloquerama");
        Sound(j % 5 == 4 ? 1000 : j % 5 == 0 ? 800 : 500);
        Delay(25);
        NoSound();
    }
    setcolor(White);
    outtextxy(289, 5, "Bloquerama");
    // The panel and table texts drawn afterwards rely on the default font.
    settextstyle(DefaultFont, HorizDir, 0);
}

}  // namespace bloquerama
