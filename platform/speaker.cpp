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
}  // namespace machine
