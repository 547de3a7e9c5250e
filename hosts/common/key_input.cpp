/*
 * Turns key presses into the character and scan codes queued by machine::PressKey. PressNamed
 * first picks out the keys the host acts on itself and looks up the others with Codes, while typed
 * text and Ctrl with a letter each have their own way in.
 */
#include "key_input.h"

#include "cp437_table.h"
#include "key_codes.h"
#include "machine.h"

namespace keys {

bool Codes(Named key, uint8_t& ch, uint8_t& scan)
{
    // Cleared first, so a key without codes leaves both at zero.
    ch = 0;
    scan = 0;
    switch (key) {
    case Named::Enter: ch = Enter; return true;
    case Named::Escape: ch = Esc; return true;
    case Named::Backspace: ch = Backspace; return true;
    case Named::Tab: ch = Tab; return true;
    case Named::Space: ch = Space; return true;
    case Named::Up: scan = 72; return true;
    case Named::Down: scan = 80; return true;
    case Named::Left: scan = 75; return true;
    case Named::Right: scan = 77; return true;
    case Named::Home: scan = 71; return true;
    case Named::End: scan = 79; return true;
    case Named::PageUp: scan = 73; return true;
    case Named::PageDown: scan = 81; return true;
    case Named::Insert: scan = 82; return true;
    case Named::Delete: scan = 83; return true;
    case Named::F11: scan = 133; return true;
    case Named::F12: scan = 134; return true;
    case Named::Pause: return false;
    default:
        if (key >= Named::F1 && key <= Named::F10) {
            // Relies on F1 to F10 standing in order in the enum: F3 gives 59 + 2 = 61. F11 and F12
            // don't continue this run, hence their own cases.
            scan = uint8_t(59 + int(key) - int(Named::F1));
            return true;
        }
        return false;
    }
}

Effect PressNamed(Named key, bool ctrl, bool alt)
{
    // Tested before the lookup, or the Enter would reach the program as well.
    if (key == Named::Enter && alt) return Effect::ToggleFullScreen;
    switch (key) {
    case Named::F7: return Effect::Replays;
    case Named::F8: return Effect::Mute;
    case Named::F9: return Effect::VolumeDown;
    case Named::F10: return Effect::VolumeUp;
    case Named::F11: return Effect::ToggleFullScreen;
    case Named::F12: return Effect::Screenshot;
    default: break;
    }
    if (key == Named::Pause) {
        if (ctrl) machine::PressKey(CtrlBreak);
        return Effect::None;
    }
    // Space types itself as text; pressing it here too would give two.
    if (key == Named::Space) return Effect::None;
    uint8_t ch, scan;
    if (Codes(key, ch, scan)) machine::PressKey(ch, scan);
    return Effect::None;
}

std::optional<Named> FunctionKey(std::string_view name)
{
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F' || name[1] < '1' || name[1] > '9') return std::nullopt;
    int number = name[1] - '0';
    if (name.size() == 3) {
        // Three characters can only mean F10 to F12: "F12" gives 10 + 2 = 12, while "F13" and
        // "F20" are refused.
        if (number != 1 || name[2] < '0' || name[2] > '2') return std::nullopt;
        number = 10 + (name[2] - '0');
    }
    return Named(int(Named::F1) + number - 1);
}

void PressControlLetter(char letter)
{
    // Capitals and other characters are ignored; 'c' gives 3.
    if (letter >= 'a' && letter <= 'z') machine::PressKey(uint8_t(letter - 'a' + 1));
}

void PressText(std::string_view utf8)
{
    // The loop has no step of its own: NextCodePoint moves i past the bytes it reads.
    for (std::size_t i = 0; i < utf8.size();) machine::PressKey(cp437::FromCodePoint(cp437::NextCodePoint(utf8, i)));
}

}  // namespace keys
