// Bloquerama: the game's entry, called from the launcher's menu.
#pragma once

// Plays one visit; returns in graphics with the screen cleared and the pointer hidden.
void RunBloquerama();
