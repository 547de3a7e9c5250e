/*
 * Turns key presses and loop passes into moves of the falling piece. StartPiece brings in the next
 * piece; then the caller alternates KeyboardStep and FallStep until landed, gameOver or quitFlag
 * is set. ReadGameKey handles the colour switch, leaving and the shell itself and passes back only
 * move commands, which are tested with PieceFits before they are carried out. Falling speed is
 * counted in passes of that loop, through fallCounter and fallDelay.
 */
#include "play.h"

#include "console.h"
#include "game_screen.h"
#include "graphics.h"
#include "key_codes.h"
#include "records.h"
#include "scoring.h"
#include "start_graphics.h"
#include "well.h"

namespace bloquerama {

bool quitFlag = false;
bool gameOver = false;
bool landed = false;
int16_t moveCommand = NoMove;
int16_t fallCounter = 0;
uint16_t fallDelay = SlowestFallDelay;
uint8_t dropCount = 0;

namespace {
}  // namespace

void StartPiece()
{
    piece.x = SpawnX;
    piece.y = SpawnY;
    fallCounter = 1;
    landed = false;
    piece.shape = nextShape;
    piece.kind = nextKind;
    AddStatisticsStep(piece.kind);
    // Erases the old preview with empty cells while piece.shape still equals it; ChoosePiece then
    // replaces nextShape.
    DrawPiece(PreviewX, PreviewY, piece.shape, 0, false);
    ChoosePiece(nextShape, nextKind);
    DrawPiece(PreviewX, PreviewY, nextShape, nextKind, false);
    dropCount = 0;
    // The game ends when the new piece overlaps locked blocks at the spawn point. PieceFits reads
    // piece.x and piece.y, so they must be set by now.
    gameOver = !PieceFits(piece.shape, 0);
    DrawPiece(piece.x, piece.y, piece.shape, piece.kind, false);
}

void KeyboardStep()
{
    constexpr char reads[] = {'j', 'l', 'k', ' ', 'c', 'q', keys::Esc};
    WantInput(InputKind::PlayKeys, {reads, sizeof reads});
    if (!KeyPressed()) return;
    moveCommand = ReadGameKey();
    if (quitFlag) return;
    switch (moveCommand) {
    case DropMove:
        // Exceeds the longest delay of 10000, so the FallStep that follows acts at once. One press
        // moves the piece one row, not to the bottom, and each press adds to the score through
        // dropCount.
        fallCounter = 30000;
        ++dropCount;
        break;
    case TurnMove: {
        uint16_t turned = TurnedShape(piece.shape);
        // A turn that would collide is dropped; the piece is not shifted to make room.
        if (PieceFits(turned, 0)) TurnPiece(turned);
        break;
    }
    case RightMove:
        if (PieceFits(piece.shape, +1)) MovePieceRight();
        break;
    case LeftMove:
        if (PieceFits(piece.shape, -1)) MovePieceLeft();
        break;
    default:
        break;
    }
}

void FallStep()
{
    ++fallCounter;
    // With a delay of 10000 the piece steps on every 10001st pass, with 0 on every pass.
    if (fallCounter <= int32_t(fallDelay)) return;
    fallCounter = 0;
    // Landing is tested only when a step is due, so a resting piece can still be slid or turned
    // until then.
    if (PieceHasLanded())
        landed = true;
    else
        MovePieceDown();
}

int16_t ReadGameKey()
{
    uint8_t ch = UpCase(ReadKey());
    switch (ch) {
    case 'C':
        SwitchColourSet();
        break;
    case 0:
        // The left arrow, for one, sends 0 and then 75, the code of K, which would turn the piece
        // if it were left unread.
        ReadKey();
        break;
    case keys::Esc:
        if (ConfirmLeave()) quitFlag = true;
        break;
    case 'J':
        return LeftMove;
    case ' ':
        return DropMove;
    case 'L':
        return RightMove;
    case 'K':
        return TurnMove;
    case 'Q':
        ShellOut();
        break;
    default:
        break;
    }
    return NoMove;
}

bool ConfirmLeave()
{
    unsigned size = imagesize(258, 220, 322, 268);
    void* saved = GetMem(size);
    // Keeps the picture under the box so that it can be put back after either answer.
    getimage(258, 220, 322, 268, saved);
    setfillstyle(SolidFill, DarkGray);
    bar(258, 220, 322, 268);
    setcolor(LightBlue);
    line(258, 220, 258, 268);
    line(258, 220, 322, 220);
    setcolor(Blue);
    line(322, 268, 258, 268);
    line(322, 268, 322, 220);
    setcolor(Yellow);
    outtextxy(290, 231, Cp437("¿Estás"));
    outtextxy(291, 251, "Seguro?");
    // Any key but s is a no.
    WantInput(InputKind::Answer, "sn");
    uint8_t ch = ReadKey();
    // An extended key is a no, and its second code must not reach the game.
    if (ch == 0) ReadKey();
    bool yes = ch == 's' || ch == 'S';
    // RunBloquerama does not save again when the player leaves this way.
    if (yes) SaveRecordTable();
    putimage(258, 220, saved, CopyPut);
    FreeMem(saved, size);
    return yes;
}

void ShellOut()
{
    closegraph();
    WriteLn("Escribe EXIT para volver a BLOQUERAMA");
    RunCommandInterpreter();
    StartGraphics();
    // Closing graphics lost the picture, so it is rebuilt from the game's variables, background
    // first because it covers the whole screen.
    DrawGameScreen();
    DrawPanelFigures(Magenta);
    DrawPiece(PreviewX, PreviewY, nextShape, nextKind, false);
    DrawStatisticsBars();
    for (int r = FirstRow; r <= TopRow; ++r)
        for (int c = 1; c <= 10; ++c)
            if (well[c][r] != EmptyCell) PutCellImage(CellX(c), CellY(r), colourSet + well[c][r]);
    DrawPiece(piece.x, piece.y, piece.shape, piece.kind, false);
}

}  // namespace bloquerama
