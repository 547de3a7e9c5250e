// SDL's keys as the shared keyboard names them.
#pragma once

#include <SDL.h>

#include <optional>

#include "key_input.h"

// The keys that type nothing (Enter, Esc, the arrows, F1–F12 …); nothing for the rest.
std::optional<keys::Named> NamedKey(SDL_Keycode key);
