// The sound library's own complaints kept off standard error: on a machine with
// no sound card, ALSA would print eight lines at every start though the game
// simply plays without sound.
#pragma once

// Before the sound starts: quiets ALSA's error messages when ALSA is there.
void QuietSoundLibrary();
