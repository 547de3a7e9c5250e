#include "pacing.h"

#include "host.h"
#include "machine.h"

namespace {
uint64_t now = 0;
uint64_t limit = 0;
Host* host = nullptr;
}  // namespace

void SetHost(Host* h) { host = h; }
Host* CurrentHost() { return host; }

namespace pacing {

void Charge(uint64_t micros)
{
    now += micros;
    if (limit != 0 && now > limit) throw machine::ProgramEnded{124};
    if (host) host->Advance(now);
}

void Poll() { Charge(machine::PollCostMicros); }
uint64_t Now() { return now; }
void ResetClock() { now = 0; }

}  // namespace pacing

namespace machine {
uint64_t EmulatedMicros() { return now; }
void SetTimeLimitMicros(uint64_t l) { limit = l; }
}  // namespace machine
