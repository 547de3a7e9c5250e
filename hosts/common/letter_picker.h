// Typing with a controller where the screen reads a name or a number: up and
// down change the letter at the cursor through the letters (Ñ after N), the
// digits and the space (the digits alone for a number), right or A types it,
// B deletes the last one, Start ends the entry and Back is Esc. The letter
// waits beside the game's picture, drawn by each host, until it is typed.
#pragma once

#include <cstdint>
#include <string>

#include "machine.h"

namespace pad {

enum class Button;

class LetterPicker {
public:
    // Whether the screen reads typed text or digits, where the picker is offered.
    static bool Offered(const machine::InputWants& wants);
    // A button pressed on such a screen: true if the picker took it (and maybe typed).
    bool Take(Button button, const machine::InputWants& wants);
    // The letter at the cursor in code page 437.
    uint8_t Letter(const machine::InputWants& wants);
    // The letter as the player reads it (UTF-8), "espacio" for the space.
    std::string LetterName(const machine::InputWants& wants);
    // What a host shows of it with a controller plugged in: the letter and the buttons,
    // or nothing where the screen reads no text.
    std::string Describe(const machine::InputWants& wants);

private:
    // The choices of the screen's kind of input, and the place in them, kept in range.
    const std::string& Choices(const machine::InputWants& wants);

    std::size_t at_ = 0;
    InputKind kind_ = InputKind::Nothing;
};

}  // namespace pad
