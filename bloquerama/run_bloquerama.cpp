/*
 * Runs a whole visit: loads images and records, then repeats name entry, play and the closing
 * screens until the player stops. PlayOneGame starts, moves, locks and scores one piece after
 * another.
 */
#include "bloquerama.h"

#include "game_screen.h"
#include "graphics.h"
#include "play.h"
#include "records.h"
#include "scoring.h"
#include "well.h"

using namespace bloquerama;

namespace {

// One game after its name entry; false if the player left during it.
bool PlayOneGame()
{
    // StartPiece takes its piece from nextShape and nextKind, so they must be filled beforehand.
    ChoosePiece(nextShape, nextKind);
    do {
        StartPiece();
        do {
            KeyboardStep();
            FallStep();
        } while (!gameOver && !landed && !quitFlag);
        if (quitFlag) return false;
        int rowsRemoved, rowPoints;
        // The piece that ends the game is also locked and scored.
        LockAndClearRows(rowsRemoved, rowPoints);
        AccountForPiece(rowsRemoved, rowPoints, dropCount);
    } while (!gameOver);
    return true;
}

}  // namespace

void RunBloquerama()
{
    cleardevice();
    LoadCellImages();
    LoadRecordTable();
    for (;;) {
        DrawGameScreen();
        DrawPiece(PreviewX, PreviewY, nextShape, 0, false);
        EnterPlayerName();
        if (quitFlag || !PlayOneGame()) break;
        if (!ShowGameOverScreens()) {
            // Leaving during a game skips this, since ConfirmLeave has already saved.
            SaveRecordTable();
            break;
        }
    }
    ReleaseCellImages();
}
