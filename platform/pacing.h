// Emulated time. Every poll of the keyboard, the mouse or the clock costs a
// fixed emulated time and delays cost their length; the host keeps emulated
// time in step with real time (the window) or runs it as fast as it can (scripts).
#pragma once

#include <cstdint>

namespace pacing {

// Moves emulated time on by micros and lets the host act.
void Charge(uint64_t micros);
// Moves it on by nanos: whole microseconds at once, the rest once it adds up.
void ChargeNanos(uint64_t nanos);
// One poll's worth of emulated time.
void Poll();
// What one poll costs, in emulated nanoseconds: machine::PollCostMicros until
// set otherwise. A game that paces itself by counted polls for a processor of
// its own choosing sets it while it runs and puts it back afterwards.
uint64_t PollCostNanos();
void SetPollCostNanos(uint64_t nanos);
// Waits for fd (−1 for none) to have something to read, about a frame at most,
// and charges the time the host says passed (a command running at the prompt).
void WaitForReadable(int fd);
// Without a host's own way: waits up to a frame of real time on fd and gives a frame.
uint64_t WaitAFrame(int fd);
uint64_t Now();
// Back to time 0 with the machine's own poll cost.
void ResetClock();

}  // namespace pacing
