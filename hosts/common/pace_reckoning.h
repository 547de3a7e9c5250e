// Emulated time held against real time, for the hosts a player watches: how
// far emulated time is ahead of the clock on the wall, and a fresh start
// after a long stall rather than a race through seconds of play, with the
// time of day the games read set forward to the wall clock's.
#pragma once

#include <cstdint>

class PaceReckoning {
public:
    // Emulated time emulatedMicros is now, at real time realMicros.
    void Start(uint64_t realMicros, uint64_t emulatedMicros = 0);
    // Goes on from emulated time emulatedMicros at real time realMicros after emulated
    // time stood still (a stall, a pause): the time of day catches up with the wall clock.
    void Resume(uint64_t realMicros, uint64_t emulatedMicros);
    // How far emulated time is ahead of real time (0 when behind). More than two
    // seconds behind (a suspended machine, a held window, a tab in the background)
    // the reckoning resumes from there; shorter lags are caught up by running without sleeping.
    uint64_t Ahead(uint64_t realMicros, uint64_t emulatedMicros);
    // The real time at which emulated time reaches emulatedMicros.
    uint64_t RealAt(uint64_t emulatedMicros) const { return realStart_ + (emulatedMicros - emulatedStart_); }
    // The emulated time that real time realMicros stands for.
    uint64_t EmulatedAt(uint64_t realMicros) const { return realMicros - realStart_ + emulatedStart_; }

private:
    uint64_t realStart_ = 0;
    uint64_t emulatedStart_ = 0;
};
