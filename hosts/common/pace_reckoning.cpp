/*
 * Compares the time elapsed since two starting points, one real and one emulated, and moves both
 * up when the lag grows too long.
 */
#include "pace_reckoning.h"

#include "machine.h"

namespace {
constexpr uint64_t LongestLagMicros = 2000000;
}

void PaceReckoning::Start(uint64_t realMicros, uint64_t emulatedMicros)
{
    realStart_ = realMicros;
    emulatedStart_ = emulatedMicros;
}

uint64_t PaceReckoning::Ahead(uint64_t realMicros, uint64_t emulatedMicros)
{
    uint64_t emulated = emulatedMicros - emulatedStart_;
    uint64_t real = realMicros - realStart_;
    // Compared before subtracting, since unsigned times would wrap.
    if (emulated > real) return emulated - real;
    if (real > emulated + LongestLagMicros) Resume(realMicros, emulatedMicros);
    return 0;
}

void PaceReckoning::Resume(uint64_t realMicros, uint64_t emulatedMicros)
{
    Start(realMicros, emulatedMicros);
    machine::BringClockForward();
}
