/*
 * Updates held_ before calling Move, so the machine gets position and new button state together.
 */
#include "mouse_input.h"

#include "machine.h"

void MouseInput::Move(int x, int y) { machine::MoveMouse(x, y, held_); }

void MouseInput::Press(int bit, int x, int y)
{
    held_ |= bit;
    pressedThisFrame_ |= bit;
    Move(x, y);
}

void MouseInput::Release(int bit, int x, int y)
{
    held_ &= ~bit;
    Move(x, y);
}
