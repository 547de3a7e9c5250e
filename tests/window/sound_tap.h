// What the window plays, as it plays it: SDL's disk audio driver writes the samples
// into a FIFO, which a thread of the test reads, noting when each part came. The
// device may close and open the FIFO again (the window rests its device while paused).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SoundTap {
public:
    using Clock = std::chrono::steady_clock;

    // Makes the FIFO at path and points SDL's disk driver at it (for this process and
    // the programs it starts from now on).
    explicit SoundTap(const std::string& path);
    ~SoundTap();

    // The 32-bit float samples so far.
    std::vector<float> Samples() const;
    // When the sample at index came (the end of the read it came in).
    Clock::time_point ArrivalOf(std::size_t index) const;
    // How many times a device opened the FIFO, and whether one holds it now.
    int Opens() const;
    bool Held() const;

private:
    void Read();

    std::string path_;
    mutable std::mutex mutex_;
    std::vector<unsigned char> bytes_;
    std::vector<std::pair<std::size_t, Clock::time_point>> reads_;  // samples so far, and when
    int opens_ = 0;
    bool held_ = false;
    std::atomic<bool> stopping_{false}, done_{false};
    std::thread reader_;
};
