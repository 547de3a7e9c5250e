// The window's icon, for the task bar and the window switcher: the desktop icon's own pixels.
#pragma once

#include <SDL.h>

void SetWindowIcon(SDL_Window* window);
