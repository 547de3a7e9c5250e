// Dinamitorio's own set of mouse registers and the few driver calls the
// game makes with them.
#pragma once

#include <cstdint>

namespace dinamitorio {

extern int16_t mouseAx, mouseBx, mouseCx, mouseDx, mouseSi, mouseDi;

void HideMouse();
void ShowMouse();
// One reading: buttons, x and y below.
void ReadMouseState();
inline int16_t MouseButtons() { return mouseBx; }
inline int16_t MouseX() { return mouseCx; }
inline int16_t MouseY() { return mouseDx; }
// Reads until the buttons are no longer the left one alone.
void WaitLeftUp();
// Keeps the pointer inside x from x1 to x2 and y from y1 to y2.
void LimitMouse(int16_t x1, int16_t x2, int16_t y1, int16_t y2);

}  // namespace dinamitorio
