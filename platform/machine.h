// The emulated machine as the hosts and the tests see it: input feeding,
// emulated time, and a way for unit tests to survive the program's end.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"

namespace machine {

// ---- Emulated time (pacing.cpp; DrawingNanos in draw_cost.cpp, the clock in clock.cpp)
// The machine's own cost of one keyboard poll, mouse read or time-of-day read
// (Mabo changes it for its visit: pacing::SetPollCostNanos).
constexpr uint64_t PollCostMicros = 65;
// A host's frame of emulated time: input, sound and picture about sixty times a second.
constexpr uint64_t FrameMicros = 16667;
// Emulated microseconds since the machine started.
uint64_t EmulatedMicros();
// How many times the program has seeded its random numbers from the clock: every game
// does it once for each game it deals (a verifier counts the games of a visit by it).
uint64_t RandomizeCalls();
// Emulated nanoseconds that drawing has cost since the machine started (the rest is
// polls and delays).
uint64_t DrawingNanos();
// Sets the emulated date and time of day at the start (local wall-clock fields).
void SetStartClock(int year, int month, int day, int hour, int minute, int second);
// Sets the time of day forward by the whole minutes it lags behind the wall clock (after a
// stall or a pause, when emulated time stood still while the wall clock went on); never
// back, and the second it shows stays where it stood.
void BringClockForward();

// ---- Input (keyboard.cpp, mouse_driver.cpp) --------------------------------
// Puts one key into the 15-key buffer (dropped when full). Extended keys: ch 0 and the scan code.
void PressKey(uint8_t ch, uint8_t scan = 0);
// Empties the key buffer.
void FlushKeys();
// Where the mouse is (640 × 480 screen pixels) and which buttons are held (bit 0 left, bit 1 right).
void MoveMouse(int x, int y, int buttons);
// The driver's show/hide counter: −1 at start, +1 per show (never above 0), −1 per hide; seen at 0.
int PointerCounter();
bool PointerVisible();
int PointerX();
int PointerY();
// How many times the program has read the mouse's position and buttons (function 3).
uint64_t MouseReads();

// ---- What the screen reads (input_wants.cpp) -----------------------------------
struct CellGrid {
    int16_t left = 0, top = 0, size = 0, columns = 0, rows = 0;  // no cells: all 0
    bool operator==(const CellGrid&) const = default;
};
struct InputWants {
    InputKind kind = InputKind::Nothing;
    std::string keys;  // buffer codes, as WantInput was given them
    CellGrid cells;     // where the mouse acts on cells (WantCells)
    uint32_t revision = 0;  // changes whenever kind or keys do
};
// What the loop waiting for input now reads.
const InputWants& CurrentInputWants();
// The reading in words, as the script driver prints it: "play j l k Space c q Esc", or
// with cells "mouse q cells 23x22 of 20 at 20,20".
std::string DescribeInputWants();

// ---- Speaker (speaker.cpp) -------------------------------------------------
// The frequency sounding now, 0 for silence.
int SpeakerHz();
// The timer that drives the speaker counts at this rate.
constexpr int TimerHz = 1193182;
// The whole divisor a call of Sound(hz) gives the timer: TimerHz / hz, cut to 1 to 65535.
int SpeakerDivisor(int hz);
// The pitch the speaker sounds for Sound(hz): TimerHz over the divisor (1400 gives 1400.45).
double SpeakerPitch(int hz);

// ---- Tests (dos.cpp, pacing.cpp) -------------------------------------------
// Thrown instead of ending the process while halts are caught (unit tests).
struct ProgramEnded {
    int code;
};
// With on, Halt and runtime errors throw ProgramEnded instead of ending the process.
void CatchHalts(bool on);
// With a limit, emulated time passing it throws ProgramEnded{124} (unit tests that would wait forever).
void SetTimeLimitMicros(uint64_t limit);
// With a limit, the poll that would pass that many polls from now throws ProgramEnded{124} instead
// (unit tests of loops paced by counted polls); 0 for none.
void SetPollLimit(uint64_t polls);
// Puts the whole machine back as at start: screen, settings, keys, mouse, clock, text screen.
void Reset();

}  // namespace machine
