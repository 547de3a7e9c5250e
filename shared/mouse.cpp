/*
 * Passes the caller's register variables to the mouse driver, with ax choosing the function and
 * the answers coming back in the same variables.
 */
#include "mouse.h"

#include "console.h"

void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& /*si*/, int16_t& /*di*/)
{
    MouseInterrupt(ax, bx, cx, dx);
}

void ShowPointer(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di)
{
    ax = 1;
    MouseCall(ax, bx, cx, dx, si, di);
}

void HidePointer(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di)
{
    ax = 2;
    MouseCall(ax, bx, cx, dx, si, di);
}

void ReadMouse(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di)
{
    ax = 3;
    MouseCall(ax, bx, cx, dx, si, di);
}

void WaitLeftRelease(bool& stillDown, int16_t ax, int16_t bx, int16_t cx, int16_t dx, int16_t si, int16_t di)
{
    // Registers are copies here, so the caller's stay untouched. Each pass sets ax again because
    // the driver may overwrite it. Both buttons down (bx = 3) also ends the wait.
    do {
        ax = 3;
        MouseCall(ax, bx, cx, dx, si, di);
        stillDown = (bx == 1);
    } while (stillDown);
}
