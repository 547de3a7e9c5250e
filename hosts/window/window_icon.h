// The window's icon, for the task bar and the window switcher: the desktop icon's own
// pixels, at 16, 32, 48, 64 and 128 pixels for the window system to choose from.
#pragma once

#include <SDL.h>

void SetWindowIcon(SDL_Window* window);
