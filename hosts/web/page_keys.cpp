#include "page_keys.h"

#include <cstdint>

namespace {
// The page's names of the keys that type nothing.
constexpr keys::KeyName PageNames[] = {
    {"Enter", keys::Named::Enter}, {"Escape", keys::Named::Escape}, {"Backspace", keys::Named::Backspace},
    {"Tab", keys::Named::Tab}, {"ArrowUp", keys::Named::Up}, {"ArrowDown", keys::Named::Down},
    {"ArrowLeft", keys::Named::Left}, {"ArrowRight", keys::Named::Right}, {"Home", keys::Named::Home},
    {"End", keys::Named::End}, {"PageUp", keys::Named::PageUp}, {"PageDown", keys::Named::PageDown},
    {"Insert", keys::Named::Insert}, {"Delete", keys::Named::Delete}, {"Pause", keys::Named::Pause},
};

// One code point in UTF-8: what the page gives for a key that types a character.
bool OneCharacter(std::string_view key)
{
    if (key.empty()) return false;
    uint8_t lead = uint8_t(key[0]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return key.size() == length;
}
}  // namespace

namespace keys {

Effect PressPageKey(std::string_view key, bool ctrl, bool alt)
{
    if (auto named = FindKey(PageNames, key)) return PressNamed(*named, ctrl, alt);
    if (!OneCharacter(key)) return Effect::None;  // Shift, "Dead" (the composed character follows) …
    char c = key[0];
    if (ctrl && !alt) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        PressControlLetter(c);
    } else if (!alt || ctrl) {
        // Ctrl and Alt together are AltGr on some systems: the character it typed.
        PressText(key);
    }
    return Effect::None;
}

}  // namespace keys
