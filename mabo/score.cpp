/*
 * Keeps the score, the level and the speed of the fall, and draws the panels that show them. The
 * answer to the processor question gives the starting poll count and also the cost of one poll, so
 * the question must be answered before the pace is set. Each landing adds to the score, and every
 * fifth one raises the level, which shortens the waits and may change the number of colours.
 */
#include "console.h"
#include "graphics.h"
#include "mabo_game.h"
#include "pacing.h"

namespace mabo {

int32_t score;
int16_t gain;
int16_t level;
int32_t piecesInLevel;
int32_t pollCount;
int32_t speedBase;
uint8_t colourCount;

ImageBlock scorePatch;
ImageBlock gainPatch;
ImageBlock levelPatch;

void CaptureBlankPatches()
{
    // Releasing first lets the patches be captured again without losing the old blocks.
    ReleaseImage(scorePatch);
    ReleaseImage(gainPatch);
    ReleaseImage(levelPatch);
    scorePatch = CaptureImage(41, 120, 190, 145);
    gainPatch = CaptureImage(41, 150, 180, 185);
    levelPatch = CaptureImage(122, 242, 175, 268);
}

std::string RightAligned(int32_t value, int width)
{
    std::string digits = std::to_string(value);
    // 42 in width 3 becomes " 42"; a number longer than the width is returned whole.
    if (int(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), ' ');
    return digits;
}

int32_t SpeedBaseFor(uint8_t key)
{
    switch (key) {
    case '2': return 1000;
    case '3': return 3000;
    case '4': return 10000;
    default: return 0;
    }
}

void AskProcessorClass()
{
    closegraph();
    TextColor(LightGray);
    ClrScr();
    const char* const lines[] = {"2. Procesador 80286.", "3. Procesador 80386.", "4. Procesador 80486.",
                                 "¿El tuyo es..(2/3/4)?"};
    for (int i = 0; i < 4; ++i) {
        GotoXY(24, 10 + 2 * i);
        WriteLn(Cp437(lines[i]));
    }
    int32_t base = 0;
    WantInput(InputKind::Answer, "234");
    while (base == 0) base = SpeedBaseFor(ReadKey());
    speedBase = base;
}

namespace {
// The machine's own poll is an 80386's, whose answer is 3000 polls a sub-step.
constexpr uint64_t OwnProcessorSpeedBase = 3000;
uint64_t menuPollCost = 0;
}  // namespace

void UseNamedProcessorPace()
{
    menuPollCost = pacing::PollCostNanos();
    // Polls per wait times cost per poll stays constant: answer 2 gives 1000 polls at 3 times the
    // cost, answer 4 gives 10000 at 3/10 of it. Multiplying before dividing keeps the fraction
    // from being lost, and speedBase must not be 0.
    pacing::SetPollCostNanos(menuPollCost * OwnProcessorSpeedBase / uint64_t(speedBase));
}

void RestoreMenuPace() { pacing::SetPollCostNanos(menuPollCost); }

void ScoreLanding()
{
    // PlayGame zeroes the gain as each trio starts, so this adds 10 to whatever the trio has
    // earned since.
    gain += 10;
    DrawGainPanel();
    score += gain;
    DrawScorePanel();
    DrawTitleWord();
    ++piecesInLevel;
    if (score > 100000000) score = 0;
    if (piecesInLevel == 5) {
        piecesInLevel = 0;
        ++level;
        DrawLevelPanel();
        gain = int16_t(100 * level);
        DrawGainPanel();
        score += gain;
        DrawScorePanel();
        // Each level cuts the wait by a tenth: 3000, 2700, 2430. The division drops the fraction,
        // so below 10 polls the wait no longer shrinks.
        pollCount -= pollCount / 10;
        if (level % 3 == 0) {
            ++colourCount;
            // The count runs from 4 to 7: level 3 makes it 5, level 6 makes it 6, level 9 makes it
            // 7, and level 12 brings it back to 4.
            if (colourCount == 8) colourCount = 4;
        }
        Sound(1100);
        Delay(500);
        NoSound();
    }
}

void DrawLevelPanel()
{
    settextjustify(LeftText, TopText);
    // Text is drawn over what is there, so the blank patch has to wipe the old digits first.
    PutImage(122, 242, levelPatch);
    setcolor(LightGreen);
    settextstyle(DefaultFont, HorizDir, 2);
    outtextxy(125, 250, RightAligned(level, 3));
}

void DrawScorePanel()
{
    PutImage(41, 120, scorePatch);
    settextstyle(DefaultFont, HorizDir, 2);
    settextjustify(CenterText, TopText);
    setcolor(LightCyan);
    outtextxy(108, 120, RightAligned(score, 10));
    settextjustify(LeftText, TopText);
}

void DrawGainPanel()
{
    PutImage(41, 150, gainPatch);
    setcolor(LightGreen);
    settextstyle(DefaultFont, HorizDir, 2);
    settextjustify(CenterText, TopText);
    outtextxy(112, 150, "+" + RightAligned(gain, 4));
}

void DrawTitleWord()
{
    // Random(14) gives 0 to 13, so the colour is 1 to 14 and the word is never drawn in black.
    setcolor(1 + Random(14));
    settextstyle(TriplexFont, HorizDir, 6);
    settextjustify(LeftText, TopText);
    outtextxy(255, 382, "Mabo.");
}

}  // namespace mabo
