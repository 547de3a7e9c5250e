// The page's keys (KeyboardEvent.key and its modifiers) as the keyboard
// buffer takes them: named keys, Ctrl+letter, and the character typed, with
// Ctrl and Alt together taken as AltGr.
#pragma once

#include <string_view>

#include "key_input.h"

namespace keys {

// A key the page reports as pressed, by its KeyboardEvent.key.
Effect PressPageKey(std::string_view key, bool ctrl, bool alt);

}  // namespace keys
