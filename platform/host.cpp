/*
 * Holds the current host, null until SetHost, and never deletes the pointer.
 */
#include "host.h"

#include "pacing.h"

namespace {
Host* host = nullptr;
}  // namespace

uint64_t Host::AwaitReadable(int fd, uint64_t /*nowMicros*/) { return pacing::WaitAFrame(fd); }

void SetHost(Host* h) { host = h; }
Host* CurrentHost() { return host; }
