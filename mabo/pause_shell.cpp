#include "console.h"
#include "graphics.h"
#include "mabo_game.h"
#include "start_graphics.h"

namespace mabo {

namespace {
ImageBlock boardArea;
}

void SaveBoardArea()
{
    ReleaseImage(boardArea);
    boardArea = CaptureImage(240, 0, 400, 367);
}

void RestoreBoardArea()
{
    PutImage(240, 0, boardArea);
    ReleaseImage(boardArea);
}

void ReleaseBoardArea() { ReleaseImage(boardArea); }

void PauseGame()
{
    SaveBoardArea();
    setfillstyle(SolidFill, Black);
    bar(240, 0, 400, 367);
    while (KeyPressed()) ReadKey();
    WantInput(InputKind::AnyKey);
    while (!KeyPressed()) {
    }
    RestoreBoardArea();
}

void ShellOut()
{
    // Captured while the graphics screen still exists; the panels are redrawn from the game's
    // variables instead.
    SaveBoardArea();
    closegraph();
    WriteLn(Cp437("Escribe EXIT para volver a Mabo."));
    RunCommandInterpreter();
    StartGraphics();
    DrawScreenFile();
    RestoreBoardArea();
    DrawNextTrio();
    DrawScorePanel();
    DrawGainPanel();
    DrawLevelPanel();
}

}  // namespace mabo
