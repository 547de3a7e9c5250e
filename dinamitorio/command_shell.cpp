/*
 * Leaves graphics mode for the command interpreter and rebuilds the game screen afterwards,
 * carrying the board across as two images that are taken before closegraph and put back once the
 * panel is redrawn.
 */
#include "command_shell.h"

#include "console.h"
#include "game_mouse.h"
#include "graphics.h"
#include "minefield.h"
#include "play_screen.h"
#include "start_graphics.h"

namespace dinamitorio {

void RunCommandShell()
{
    HideMouse();
    // The two halves of the largest board's area; the panel is redrawn.
    const unsigned upperSize = imagesize(20, 20, 480, 240);
    const unsigned lowerSize = imagesize(20, 240, 480, 460);
    void* upper = GetMem(upperSize);
    void* lower = GetMem(lowerSize);
    getimage(20, 20, 480, 240, upper);
    getimage(20, 240, 480, 460, lower);
    closegraph();
    lastSecond = CurrentSecond();
    WriteLn("Escribe EXIT para volver a DINAMITORIO");
    RunCommandInterpreter();
    StartGraphics();
    DrawGameScreen(width, height);
    ShowMinesLeft();
    putimage(20, 20, upper, CopyPut);
    putimage(20, 240, lower, CopyPut);
    FreeMem(upper, upperSize);
    FreeMem(lower, lowerSize);
    // Takes a new reference second, so the time away adds nothing to the game clock.
    lastSecond = CurrentSecond();
    ShowMouse();
}

}  // namespace dinamitorio
