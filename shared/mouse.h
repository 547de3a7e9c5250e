// The mouse driver calls shared by the launcher and Dinamitorio. Each caller
// keeps its own six register variables and passes them to every call.
#pragma once

#include <cstdint>

// Calls the driver with ax..di; ax, bx, cx and dx receive what it returns.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di);
// Function 1: one show (the pointer is seen while shows balance hides).
void ShowPointer(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di);
// Function 2: one hide.
void HidePointer(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di);
// Function 3: bx buttons (bit 0 left, bit 1 right), cx x, dx y.
void ReadMouse(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx, int16_t& si, int16_t& di);
// Reads until the buttons are no longer exactly the left one alone.
void WaitLeftRelease(bool& stillDown, int16_t ax, int16_t bx, int16_t cx, int16_t dx, int16_t si, int16_t di);
