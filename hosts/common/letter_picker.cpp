#include "letter_picker.h"

#include "key_codes.h"
#include "pad_input.h"

namespace pad {

namespace {
constexpr uint8_t CapitalEnye = 0xA5;  // Ñ in code page 437

const std::string& TextChoices()
{
    static const std::string choices = [] {
        std::string c = "ABCDEFGHIJKLMN";
        c += char(CapitalEnye);
        c += "OPQRSTUVWXYZ0123456789 ";
        return c;
    }();
    return choices;
}

const std::string& DigitChoices()
{
    static const std::string choices = "0123456789";
    return choices;
}

bool Listed(const machine::InputWants& wants, uint8_t code) { return wants.keys.find(char(code)) != std::string::npos; }
}  // namespace

bool LetterPicker::Offered(const machine::InputWants& wants)
{
    return wants.kind == InputKind::Text || wants.kind == InputKind::Digits;
}

const std::string& LetterPicker::Choices(const machine::InputWants& wants)
{
    const std::string& choices = wants.kind == InputKind::Digits ? DigitChoices() : TextChoices();
    // A new entry starts again from the first choice.
    if (wants.kind != kind_) {
        kind_ = wants.kind;
        at_ = 0;
    }
    return choices;
}

bool LetterPicker::Take(Button button, const machine::InputWants& wants)
{
    if (!Offered(wants)) return false;
    const std::string& choices = Choices(wants);
    auto press = [&](uint8_t code) {
        if (Listed(wants, code)) machine::PressKey(code);
    };
    switch (button) {
    case Button::DpadUp:
        at_ = (at_ + 1) % choices.size();
        return true;
    case Button::DpadDown:
        at_ = (at_ + choices.size() - 1) % choices.size();
        return true;
    case Button::DpadRight:
    case Button::A:
        machine::PressKey(uint8_t(choices[at_]));
        return true;
    case Button::B:
    case Button::DpadLeft:
        press(keys::Backspace);
        return true;
    case Button::Start:
        press(keys::Enter);
        return true;
    case Button::Back:
        press(keys::Esc);
        return true;
    default:
        return false;
    }
}

uint8_t LetterPicker::Letter(const machine::InputWants& wants) { return uint8_t(Choices(wants)[at_]); }

std::string LetterPicker::LetterName(const machine::InputWants& wants)
{
    const uint8_t letter = Letter(wants);
    if (letter == ' ') return "espacio";
    // Ñ in UTF-8: the one choice outside ASCII, so its own byte would not do.
    if (letter == CapitalEnye) return "\xC3\x91";
    return std::string(1, char(letter));
}

}  // namespace pad

namespace pad {

std::string LetterPicker::Describe(const machine::InputWants& wants)
{
    if (!Offered(wants)) return "";
    const char* what = wants.kind == InputKind::Digits ? "cifra" : "letra";
    return std::string(what) + " " + LetterName(wants) +
           ": arriba/abajo la cambia, A la pone, B borra, Start termina";
}

}  // namespace pad
