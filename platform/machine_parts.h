// Resets of the machine's parts, for machine::Reset, and their state for a
// game's start (machine_state.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace machine {
void ResetMouse();

// The mouse driver: counter, x, y, buttons, minX, maxX, minY, maxY.
void GetMouseState(int state[8]);
void SetMouseState(const int state[8]);
// The key buffer as (ch, scan) pairs, oldest first, and the half-read extended key.
std::string KeyBufferPairs(int& pendingScan);
void SetKeyBuffer(const std::string& pairs, int pendingScan);
// Emulated time with the part of a microsecond still owed.
uint64_t NanosOwed();
void SetEmulatedTime(uint64_t micros, uint64_t nanosOwed);
// The clock's start fields and how far it has been set forward.
void GetStartClock(int fields[6], int64_t& forwardHundredths);
void SetClockForward(int64_t forwardHundredths);
// Sets the time of day forward by hundredths, as BringClockForward did when recorded.
void MoveClockForward(int64_t hundredths);
}  // namespace machine
