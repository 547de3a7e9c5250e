/*
 * Works the mouse driver through one shared set of register variables, so LimitMouse overwrites
 * the position that MouseX and MouseY return until ReadMouseState runs again.
 */
#include "game_mouse.h"

#include "mouse.h"

namespace dinamitorio {

int16_t mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi;

void HideMouse()
{
    HidePointer(mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi);
}

void ShowMouse()
{
    ShowPointer(mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi);
}

void ReadMouseState()
{
    ReadMouse(mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi);
}

void WaitLeftUp()
{
    bool stillDown = true;
    WaitLeftRelease(stillDown, mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi);
}

void LimitMouse(int16_t x1, int16_t x2, int16_t y1, int16_t y2)
{
    // Function 7 sets the horizontal range from CX and DX; function 8 below does the same for the
    // vertical range.
    mouseAx = 7;
    mouseCx = x1;
    mouseDx = x2;
    MouseCall(mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi);
    mouseAx = 8;
    mouseCx = y1;
    mouseDx = y2;
    MouseCall(mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi);
}

}  // namespace dinamitorio
