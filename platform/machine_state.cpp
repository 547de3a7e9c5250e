/*
 * Copies the machine's state into one StartState record and back: clock, emulated time, random
 * seed, mouse, keys, drawing settings and speaker. The two functions mirror each other, so a field
 * added to one needs its partner in the other. Neither touches the pixels or the text screen's
 * cells.
 */
#include "console.h"
#include "input_tap.h"
#include "machine.h"
#include "machine_parts.h"
#include "pacing.h"
#include "screen_state.h"

namespace machine {

StartState CaptureStartState()
{
    StartState s;
    int clock[6];
    GetStartClock(clock, s.forwardHundredths);
    s.year = clock[0], s.month = clock[1], s.day = clock[2], s.hour = clock[3], s.minute = clock[4],
    s.second = clock[5];
    s.nowMicros = pacing::Now();
    s.nanosOwed = NanosOwed();
    s.pollCostNanos = pacing::PollCostNanos();
    s.randSeed = RandSeed;
    int mouse[8];
    GetMouseState(mouse);
    s.pointerCounter = mouse[0], s.mouseX = mouse[1], s.mouseY = mouse[2], s.mouseButtons = mouse[3];
    s.minX = mouse[4], s.maxX = mouse[5], s.minY = mouse[6], s.maxY = mouse[7];
    // The call also fills s.pendingScan, which is −1 when no extended key is half read.
    s.keys = KeyBufferPairs(s.pendingScan);
    const screen::Settings& g = screen::settings;
    s.colour = g.colour, s.fillColour = g.fillColour, s.background = g.background, s.font = g.font;
    s.textSize = g.textSize, s.horizontal = g.horizontal, s.vertical = g.vertical;
    s.graphicsMode = screen::graphicsMode;
    s.speakerHz = SpeakerHz();
    return s;
}

void RestoreStartState(const StartState& s)
{
    SetStartClock(s.year, s.month, s.day, s.hour, s.minute, s.second);
    SetClockForward(s.forwardHundredths);
    SetEmulatedTime(s.nowMicros, s.nanosOwed);
    pacing::SetPollCostNanos(s.pollCostNanos);
    RandSeed = s.randSeed;
    const int mouse[8] = {s.pointerCounter, s.mouseX, s.mouseY, s.mouseButtons, s.minX, s.maxX, s.minY, s.maxY};
    SetMouseState(mouse);
    SetKeyBuffer(s.keys, s.pendingScan);
    // The values go in by position, in the order Settings declares its fields; as all are ints, a
    // swapped pair would still compile.
    screen::settings = {s.colour, s.fillColour, s.background, s.font, s.textSize, s.horizontal, s.vertical};
    screen::graphicsMode = s.graphicsMode;
    // This follows SetEmulatedTime because Sound reports the change to the host with the current
    // emulated time.
    if (s.speakerHz > 0) Sound(s.speakerHz);
}

}  // namespace machine
