#include "quiet_sound.h"

#include <dlfcn.h>

namespace {
// ALSA's snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

void SayNothing(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void QuietSoundLibrary()
{
    // SDL loads ALSA itself when it opens sound; loaded here first, it is the same library.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using SetHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SayNothing);
}
