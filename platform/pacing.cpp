/*
 * Moves emulated time on and gives the tap and the host their turn as it passes. Poll and
 * ChargeNanos gather nanoseconds until whole microseconds are due, and Charge adds those to now.
 * The limits end a run by throwing ProgramEnded from inside these calls.
 */
#include "pacing.h"

#include <poll.h>

#include <algorithm>

#include "host.h"
#include "input_tap.h"
#include "machine.h"
#include "machine_parts.h"

namespace {
uint64_t now = 0;
uint64_t limit = 0;
uint64_t pollCostNanos = machine::PollCostMicros * 1000;
uint64_t polls = 0;
uint64_t pollLimit = 0;  // a unit test's limit of polls, 0 for none
uint64_t nanosOwed = 0;  // time below a whole microsecond, charged once it adds up
}  // namespace

namespace pacing {

uint64_t WaitAFrame(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    // With fd −1, poll watches nothing and simply waits out its 16 milliseconds.
    poll(&watched, 1, int(machine::FrameMicros / 1000));
    return machine::FrameMicros;
}

void Charge(uint64_t micros)
{
    now += micros;
    // The throw comes after now has moved but before the tap and the host hear of it.
    if (limit != 0 && now > limit) throw machine::ProgramEnded{124};
    if (machine::InputTap* tap = machine::CurrentInputTap()) tap->TimePassed(now);
    if (Host* host = CurrentHost()) host->Advance(now);
}

void ChargeNanos(uint64_t nanos)
{
    nanosOwed += nanos;
    if (nanosOwed < 1000) return;
    // At 1500 nanoseconds a poll, the first charges 1 microsecond and leaves 500, and the second
    // charges 2 and leaves none. The remainder is stored before Charge, which may throw.
    const uint64_t micros = nanosOwed / 1000;
    nanosOwed %= 1000;
    Charge(micros);
}

void Poll()
{
    if (++polls > pollLimit && pollLimit != 0) throw machine::ProgramEnded{124};
    ChargeNanos(pollCostNanos);
}

uint64_t PollCostNanos() { return pollCostNanos; }
void SetPollCostNanos(uint64_t nanos) { pollCostNanos = nanos; }

void WaitForReadable(int fd)
{
    Host* host = CurrentHost();
    machine::InputTap* tap = machine::CurrentInputTap();
    if (tap) tap->WaitBegins();
    // At least one poll's cost is charged, so a loop waiting here moves time on even when the host
    // reports 0.
    const uint64_t passed = std::max(host ? host->AwaitReadable(fd, now) : WaitAFrame(fd), machine::PollCostMicros);
    if (tap) tap->WaitEnded(passed);
    Charge(passed);
}

uint64_t Now() { return now; }

void ResetClock()
{
    now = 0;
    pollCostNanos = machine::PollCostMicros * 1000;
    nanosOwed = 0;
}

}  // namespace pacing

namespace machine {
uint64_t EmulatedMicros() { return now; }
uint64_t NanosOwed() { return nanosOwed; }
void SetEmulatedTime(uint64_t micros, uint64_t owed)
{
    now = micros;
    nanosOwed = owed;
}
void SetTimeLimitMicros(uint64_t l) { limit = l; }
// Poll compares against a running total, so the limit is stored as one too: n more polls pass and
// the next throws.
void SetPollLimit(uint64_t n) { pollLimit = n == 0 ? 0 : polls + n; }
}  // namespace machine
