#include "page_keys.h"

#include <cstdint>
#include <optional>

namespace {
// The page's names of the keys that type nothing.
std::optional<keys::Named> NamedKey(std::string_view key)
{
    using keys::Named;
    static constexpr struct {
        std::string_view name;
        Named key;
    } names[] = {
        {"Enter", Named::Enter}, {"Escape", Named::Escape}, {"Backspace", Named::Backspace}, {"Tab", Named::Tab},
        {"ArrowUp", Named::Up}, {"ArrowDown", Named::Down}, {"ArrowLeft", Named::Left},
        {"ArrowRight", Named::Right}, {"Home", Named::Home}, {"End", Named::End}, {"PageUp", Named::PageUp},
        {"PageDown", Named::PageDown}, {"Insert", Named::Insert}, {"Delete", Named::Delete},
        {"Pause", Named::Pause}, {"F1", Named::F1}, {"F2", Named::F2}, {"F3", Named::F3}, {"F4", Named::F4},
        {"F5", Named::F5}, {"F6", Named::F6}, {"F7", Named::F7}, {"F8", Named::F8}, {"F9", Named::F9},
        {"F10", Named::F10}, {"F11", Named::F11}, {"F12", Named::F12},
    };
    for (const auto& entry : names)
        if (entry.name == key) return entry.key;
    return std::nullopt;
}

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
    if (auto named = NamedKey(key)) return PressNamed(*named, ctrl, alt);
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
