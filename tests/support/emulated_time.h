// Emulated time as unit tests of delays and sounds see it.
#pragma once

#include "machine.h"

// Emulated microseconds so far, leaving out what drawing cost: the polls and
// delays alone. Two readings differ by the delays between them to within 1 µs.
inline double MicrosBesidesDrawing()
{
    return double(machine::EmulatedMicros()) - double(machine::DrawingNanos()) / 1000.0;
}
