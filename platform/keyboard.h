// The key buffer the window fills and the program reads.
#pragma once

#include <cstdint>

namespace keyboard {

constexpr int Capacity = 15;

void Reset();
// Takes every Ctrl-C / Ctrl-Break (character 3) out of the buffer; true if there was one.
bool TakeBreakKeys();

}  // namespace keyboard
