// What reaches the machine from outside, told to one listener as it happens
// (the replay recorder; the player stands in for the host and needs none).
// The machine's own parts call these; nothing else does.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

// The games the launcher starts, as a replay names them.
enum class Game : uint8_t { None = 0, Bloquerama = 1, Mabo = 2, Dinamitorio = 3 };

class InputTap {
public:
    virtual ~InputTap() = default;
    // The launcher is about to call a game's entry, or it has returned from it.
    virtual void GameStarting(Game game) = 0;
    virtual void GameEnded() = 0;
    // A key went into the 15-key buffer (a full buffer drops it and says nothing).
    virtual void KeyPut(uint8_t ch, uint8_t scan) = 0;
    virtual void KeysFlushed() = 0;
    // The mouse's place as the driver confined it and the buttons it reads.
    virtual void MouseMoved(int x, int y, int buttons) = 0;
    // The time of day was set forward by hundredths of a second.
    virtual void ClockMovedForward(int64_t hundredths) = 0;
    // The host is waiting on a running command: input taken until WaitEnded
    // arrives during the wait; passed is the emulated time it gave.
    virtual void WaitBegins() = 0;
    virtual void WaitEnded(uint64_t passed) = 0;
    // A command typed at a shell-out's prompt has returned, after its last wait.
    virtual void CommandEnded() = 0;
    // Emulated time moved on to now.
    virtual void TimePassed(uint64_t now) = 0;
    // The program is about to end (a halt, an error, a closed window, a script run out).
    virtual void ProgramEnding() = 0;
};

// The listener, or none (nullptr).
void SetInputTap(InputTap* tap);
InputTap* CurrentInputTap();

// The launcher's calls around a game's entry.
void GameStarting(Game game);
void GameEnded();
// Said by whatever ends the program, before the host shuts down.
void ProgramEnding();
// The prompt's call once a command it ran has returned.
void CommandEnded();

// ---- A game's start, captured and set again (machine_state.cpp) -------------
struct StartState {
    // The clock: start fields, how far it was set forward, emulated time.
    int year = 1994, month = 6, day = 11, hour = 10, minute = 0, second = 0;
    int64_t forwardHundredths = 0;
    uint64_t nowMicros = 0;
    uint64_t nanosOwed = 0;
    uint64_t pollCostNanos = 0;
    uint32_t randSeed = 0;
    // The mouse driver.
    int pointerCounter = -1, mouseX = 320, mouseY = 240, mouseButtons = 0;
    int minX = 0, maxX = 639, minY = 0, maxY = 479;
    // The key buffer, oldest first, and the half-read extended key (−1 for none).
    std::string keys;  // pairs of (ch, scan)
    int pendingScan = -1;
    // The drawing settings and the screen's mode.
    int colour = 15, fillColour = 15, background = 0, font = 0, textSize = 1, horizontal = 0, vertical = 2;
    bool graphicsMode = false;
    int speakerHz = 0;
};
// The machine's state as a game starts from it.
StartState CaptureStartState();
// Sets the machine to state (after machine::Reset and the graphics start-up).
void RestoreStartState(const StartState& state);

}  // namespace machine
