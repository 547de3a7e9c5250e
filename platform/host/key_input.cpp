/*
 * Translates keys, given by name, letter or UTF-8 text, into the character and scan codes that
 * machine::PressKey takes. Codes is the shared table: PressNamed asks it after picking out the
 * keys that act on the host instead, and ScriptName asks it for keys written by name in a script.
 */
#include "key_input.h"

#include "cp437_table.h"
#include "key_codes.h"
#include "machine.h"

namespace keys {

// Keys that type give a character and scan 0, the others character 0 and a scan code. Both outputs
// are cleared first, so they are 0 when the result is false.
bool Codes(Named key, uint8_t& ch, uint8_t& scan)
{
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
            // Counts on F1 to F10 being consecutive in Named: F3 gives 59 + 2 = 61. F11 and F12
            // don't follow on and have their own cases.
            scan = uint8_t(59 + int(key) - int(Named::F1));
            return true;
        }
        return false;
    }
}

Effect PressNamed(Named key, bool ctrl, bool alt)
{
    if (key == Named::Enter && alt) return Effect::ToggleFullScreen;
    // These return before Codes is asked, so F8 to F12 press nothing on the machine here.
    switch (key) {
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

void PressControlLetter(char letter)
{
    // 'a' gives 1 and 'z' gives 26; capitals are ignored, so the caller must lower them first.
    if (letter >= 'a' && letter <= 'z') machine::PressKey(uint8_t(letter - 'a' + 1));
}

void PressText(std::string_view utf8)
{
    // NextCodePoint moves i on; the loop has no step of its own.
    for (std::size_t i = 0; i < utf8.size();) machine::PressKey(cp437::FromCodePoint(cp437::NextCodePoint(utf8, i)));
}

// Names must match exactly, case included. An unknown name leaves ch and scan as they were.
bool ScriptName(std::string_view name, uint8_t& ch, uint8_t& scan)
{
    static constexpr struct {
        std::string_view name;
        Named key;
    } names[] = {
        {"Enter", Named::Enter}, {"Esc", Named::Escape}, {"Backspace", Named::Backspace}, {"Tab", Named::Tab},
        {"Space", Named::Space}, {"Up", Named::Up}, {"Down", Named::Down}, {"Left", Named::Left},
        {"Right", Named::Right}, {"Home", Named::Home}, {"End", Named::End}, {"PgUp", Named::PageUp},
        {"PgDn", Named::PageDown}, {"Ins", Named::Insert}, {"Del", Named::Delete}, {"F1", Named::F1},
        {"F2", Named::F2}, {"F3", Named::F3}, {"F4", Named::F4}, {"F5", Named::F5}, {"F6", Named::F6},
        {"F7", Named::F7}, {"F8", Named::F8}, {"F9", Named::F9}, {"F10", Named::F10}, {"F11", Named::F11},
        {"F12", Named::F12},
    };
    if (name == "CtrlBreak") {
        ch = CtrlBreak;
        scan = 0;
        return true;
    }
    for (const auto& entry : names)
        if (entry.name == name) return Codes(entry.key, ch, scan);
    return false;
}

}  // namespace keys
