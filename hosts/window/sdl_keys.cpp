/*
 * Maps an SDL key code to the shared keyboard's name by a switch. The host presses a named key
 * and, given nothing, goes on to its Ctrl+letter test.
 */
#include "sdl_keys.h"

std::optional<keys::Named> NamedKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return keys::Named::Enter;
    case SDLK_ESCAPE: return keys::Named::Escape;
    case SDLK_BACKSPACE: return keys::Named::Backspace;
    case SDLK_TAB: return keys::Named::Tab;
    case SDLK_UP: return keys::Named::Up;
    case SDLK_DOWN: return keys::Named::Down;
    case SDLK_LEFT: return keys::Named::Left;
    case SDLK_RIGHT: return keys::Named::Right;
    case SDLK_HOME: return keys::Named::Home;
    case SDLK_END: return keys::Named::End;
    case SDLK_PAGEUP: return keys::Named::PageUp;
    case SDLK_PAGEDOWN: return keys::Named::PageDown;
    case SDLK_INSERT: return keys::Named::Insert;
    case SDLK_DELETE: return keys::Named::Delete;
    case SDLK_PAUSE: return keys::Named::Pause;
    case SDLK_F11: return keys::Named::F11;
    case SDLK_F12: return keys::Named::F12;
    default:
        // SDL numbers F1 to F10 in a row: F3 is SDLK_F1 + 2, so it becomes Named::F1 + 2.
        if (key >= SDLK_F1 && key <= SDLK_F10) return keys::Named(int(keys::Named::F1) + int(key - SDLK_F1));
        return std::nullopt;
    }
}
