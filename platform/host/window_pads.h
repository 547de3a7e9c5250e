// The window's game controllers, through SDL's game-controller subsystem: any
// number plugged in before or during play, all feeding one pad::PadInput.
// TRIQUEL_VIRTUAL_PAD=FILE attaches SDL's virtual controller, driven by the lines
// appended to FILE ("attach", "detach", "a down", "leftx 20000" …), one a frame, for the tests.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mouse_input.h"
#include "pad_input.h"

class WindowPads {
public:
    explicit WindowPads(MouseInput& mouse) : pad_(mouse) {}
    // Starts the subsystem; without it the window plays on as it would.
    void Open();
    // Takes a controller's event; false for any other.
    bool Take(const SDL_Event& e);
    // Once a frame, before the events: repeats and the stick's pointer.
    void Update(uint64_t nowMicros);
    void Close();

private:
    void RunVirtualPad();

    pad::PadInput pad_;
    std::vector<SDL_GameController*> open_;
    bool started_ = false;
    std::FILE* virtualScript_ = nullptr;
    std::string virtualLine_;
    SDL_Joystick* virtual_ = nullptr;
    int virtualIndex_ = -1;
};
