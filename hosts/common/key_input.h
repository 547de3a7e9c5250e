// What a host's keyboard gives the program: the same codes from the window,
// the page and the script driver. Typed characters arrive as text (code page
// 437), keys that type nothing as 0 and their scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace keys {

enum class Named {
    Enter, Escape, Backspace, Tab, Space,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Pause,
};

// What a key press asks of the host instead of the keyboard buffer. The function
// keys F7 to F12 are the host's own: the games never read them.
enum class Effect { None, ToggleFullScreen, Mute, VolumeDown, VolumeUp, Screenshot, Replays };

// The codes a named key puts in the buffer: ch, or 0 and scan for an extended key.
// Space gives its character (a host's text event types it, so PressNamed leaves it out);
// false for Pause, which puts nothing there by itself (Ctrl+Pause is Ctrl-Break).
bool Codes(Named key, uint8_t& ch, uint8_t& scan);

// A named key pressed with the modifiers held: Alt+Enter and F11 ask for full screen,
// F8 mutes or unmutes the sound, F9 and F10 lower and raise its volume, F12 takes a
// screenshot, F7 opens the kept replays; Ctrl+Pause is Ctrl-Break (character 3); anything else goes to the buffer
// as Codes gives it.
Effect PressNamed(Named key, bool ctrl, bool alt);

// Ctrl held with a letter a–z: the control character 1–26.
void PressControlLetter(char letter);

// Text typed, in UTF-8: one code page 437 character per code point.
void PressText(std::string_view utf8);

// A host's name for a named key (the page's KeyboardEvent.key, say).
struct KeyName {
    std::string_view name;
    Named key;
};

// F1 to F12 by those names, which the page's keys and the scripts share.
std::optional<Named> FunctionKey(std::string_view name);

// The key a table of names, or a function key's name, calls name, if any.
template <std::size_t N>
std::optional<Named> FindKey(const KeyName (&table)[N], std::string_view name)
{
    for (const KeyName& entry : table)
        if (entry.name == name) return entry.key;
    return FunctionKey(name);
}

}  // namespace keys
