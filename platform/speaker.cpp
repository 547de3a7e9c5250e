/*
 * Remembers the frequency asked for and tells the host, with the emulated time, only when it
 * changes.
 */
#include <algorithm>

#include "console.h"
#include "host.h"
#include "machine.h"
#include "pacing.h"

namespace {
int hz = 0;

void Set(int f)
{
    if (f == hz) return;
    hz = f;
    if (Host* h = CurrentHost()) h->SpeakerChanged(pacing::Now(), hz);
}
}  // namespace

void Sound(int f) { Set(f > 0 ? f : 0); }
void NoSound() { Set(0); }

namespace machine {
int SpeakerHz() { return hz; }

int SpeakerDivisor(int f)
{
    if (f <= 0) return 65535;
    // 18 Hz would need 66287, so it is cut to 65535.
    return std::clamp(TimerHz / f, 1, 65535);
}

double SpeakerPitch(int f) { return f > 0 ? double(TimerHz) / SpeakerDivisor(f) : 0.0; }
}  // namespace machine
