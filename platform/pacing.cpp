#include "pacing.h"

#include <poll.h>

#include <algorithm>

#include "host.h"
#include "machine.h"

namespace {
uint64_t now = 0;
uint64_t limit = 0;
uint64_t pollCostNanos = machine::PollCostMicros * 1000;
uint64_t pollNanosOwed = 0;  // polls' time below a whole microsecond, charged once it adds up
}  // namespace

namespace pacing {

uint64_t WaitAFrame(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    poll(&watched, 1, int(machine::FrameMicros / 1000));
    return machine::FrameMicros;
}

void Charge(uint64_t micros)
{
    now += micros;
    if (limit != 0 && now > limit) throw machine::ProgramEnded{124};
    if (Host* host = CurrentHost()) host->Advance(now);
}

void Poll()
{
    pollNanosOwed += pollCostNanos;
    const uint64_t micros = pollNanosOwed / 1000;
    pollNanosOwed %= 1000;
    Charge(micros);
}

uint64_t PollCostNanos() { return pollCostNanos; }
void SetPollCostNanos(uint64_t nanos) { pollCostNanos = nanos; }

void WaitForReadable(int fd)
{
    Host* host = CurrentHost();
    uint64_t passed = host ? host->AwaitReadable(fd, now) : WaitAFrame(fd);
    Charge(std::max(passed, machine::PollCostMicros));
}

uint64_t Now() { return now; }

void ResetClock()
{
    now = 0;
    pollCostNanos = machine::PollCostMicros * 1000;
    pollNanosOwed = 0;
}

}  // namespace pacing

namespace machine {
uint64_t EmulatedMicros() { return now; }
void SetTimeLimitMicros(uint64_t l) { limit = l; }
}  // namespace machine
