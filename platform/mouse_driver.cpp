#include <algorithm>

#include "console.h"
#include "draw_cost.h"
#include "input_tap.h"
#include "machine.h"
#include "machine_parts.h"
#include "pacing.h"

// A mouse driver as the program expects one: a show/hide counter that starts
// hidden, a position in screen pixels confined to the ranges set, buttons.
namespace {
int counter = -1;
int x = 320, y = 240, buttons = 0;
uint64_t reads = 0;
int minX = 0, maxX = 639, minY = 0, maxY = 479;

void Confine()
{
    x = std::clamp(x, minX, maxX);
    y = std::clamp(y, minY, maxY);
}
}  // namespace

void MouseInterrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx)
{
    switch (ax) {
    case 1:
        // At 0 a further show changes nothing, but hides add up: after two hides from 0 the
        // counter is −2, and it takes two shows to reach 0 again. Only the step that changes
        // visibility is reported to drawcost.
        if (counter < 0 && ++counter == 0) drawcost::Pointer(true);
        break;
    case 2:
        if (counter-- == 0) drawcost::Pointer(false);
        break;
    case 3:
        // The poll comes before the values are copied, since the host may act while the time
        // passes.
        pacing::Poll();
        bx = int16_t(buttons);
        cx = int16_t(x);
        dx = int16_t(y);
        ++reads;
        break;
    case 7:
        // The limits may come in either order, 600 and 40 giving 40 to 600, because std::clamp
        // needs the lower one first.
        minX = std::min<int>(cx, dx);
        maxX = std::max<int>(cx, dx);
        Confine();
        break;
    case 8:
        minY = std::min<int>(cx, dx);
        maxY = std::max<int>(cx, dx);
        Confine();
        break;
    default:
        break;
    }
}

namespace machine {
void MoveMouse(int nx, int ny, int b)
{
    x = nx;
    y = ny;
    buttons = b & 3;
    Confine();
    // What the driver took: the place confined to its ranges and the buttons it reads.
    if (InputTap* tap = CurrentInputTap()) tap->MouseMoved(x, y, buttons);
}
void GetMouseState(int s[8])
{
    const int all[8] = {counter, x, y, buttons, minX, maxX, minY, maxY};
    for (int i = 0; i < 8; ++i) s[i] = all[i];
}
void SetMouseState(const int s[8])
{
    counter = s[0], x = s[1], y = s[2], buttons = s[3];
    minX = s[4], maxX = s[5], minY = s[6], maxY = s[7];
}
int PointerCounter() { return counter; }
bool PointerVisible() { return counter >= 0; }
int PointerX() { return x; }
int PointerY() { return y; }
uint64_t MouseReads() { return reads; }
void ResetMouse()
{
    counter = -1;
    x = 320;
    y = 240;
    buttons = 0;
    reads = 0;
    minX = 0, maxX = 639, minY = 0, maxY = 479;
}
}  // namespace machine
