// The window's game controllers, through SDL's game-controller subsystem: any
// number plugged in before or during play, each with a pad::PadInput of its own,
// so that each holds its own buttons. One pulled out while a game is in play
// pauses it until a button or a key.
// TRIQUEL_VIRTUAL_PAD=FILE attaches SDL's virtual controllers for the tests and the
// bench: a thread plays each line appended to FILE ("attach", "detach", "a down",
// "leftx 20000" …, for the first controller; "2 attach", "2 a down" … for the
// second) the moment it is written, as a real controller changes whenever its
// player moves, and goes on to the next once the program has taken the change.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mouse_input.h"
#include "pad_input.h"

class WindowPads {
public:
    explicit WindowPads(MouseInput& mouse) : mouse_(mouse) {}
    ~WindowPads() { StopVirtualPad(); }
    // Starts the subsystem; without it the window plays on as it would.
    void Open();
    // Takes a controller's event; false for any other.
    bool Take(const SDL_Event& e);
    // Once a frame, before the events: repeats and the stick's pointer.
    void Update(uint64_t nowMicros);
    // A controller was pulled out while a game was in play, and the game waits.
    bool Unplugged() const { return unplugged_; }
    // A button or a key after it: the game goes on.
    void PlayOn() { unplugged_ = false; }
    // The letter picker as the title shows it, with a controller plugged in; else nothing.
    std::string PickerText();
    void Close();

private:
    bool TakeEvent(const SDL_Event& e);
    // The virtual controller's thread: waits for lines and plays them.
    void PlayVirtualPad();
    // Ends that thread, if it runs.
    void StopVirtualPad();
    // Plays one line; false when it can bring the program no event.
    bool PlayLine(const std::string& line);
    // Waits until the program has taken more controller events than taken.
    void AwaitTaken(uint64_t taken);

    struct Controller {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::unique_ptr<pad::PadInput> input;
    };
    pad::PadInput* Input(SDL_JoystickID id);

    MouseInput& mouse_;
    pad::LetterPicker picker_;  // one for all the controllers: the letter at the cursor is the screen's
    std::vector<Controller> open_;
    bool started_ = false;
    bool unplugged_ = false;

    std::FILE* virtualScript_ = nullptr;
    int virtualWatch_ = -1;  // inotify on the script, so that a line is seen at once
    int stopWake_ = -1;      // an eventfd that wakes the thread to end
    std::thread virtualPlayer_;
    std::atomic<bool> stopping_{false};
    std::mutex takenMutex_;
    std::condition_variable takenChanged_;
    uint64_t taken_ = 0;  // controller events the program has taken
    // The player thread's own virtual controllers, by the number their lines begin with.
    static constexpr int VirtualPads = 4;
    std::array<SDL_Joystick*, VirtualPads> virtual_{};
};
