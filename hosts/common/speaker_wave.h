// The speaker's square wave as samples, shared by the hosts that make sound:
// every change of tone sounds at its own emulated moment, and the level eases
// in and out over about two milliseconds so that tones start and stop without clicks.
#pragma once

#include <cstdint>
#include <vector>

class SpeakerWave {
public:
    void SetSampleRate(int samplesPerSecond) { rate_ = samplesPerSecond; }
    int SampleRate() const { return rate_; }
    // The speaker changed to hz (0 for silence) at emulated time at.
    void Change(uint64_t atMicros, int hz) { changes_.push_back({atMicros, hz}); }
    // The wave from the end of the last rendering up to now, replacing out's contents.
    void Render(uint64_t nowMicros, std::vector<float>& out);
    // Forgets the time up to now without sound (a stall, a queue already full),
    // keeping the tone the changes left.
    void Skip(uint64_t nowMicros);
    // True while nothing sounds and no change waits: rendering would give zeros.
    bool Silent() const { return changes_.empty() && level_ == 0 && (hz_ <= 0 || hz_ >= 20000); }
    // The emulated time rendered (or skipped) so far.
    uint64_t RenderedUpTo() const { return upTo_; }

private:
    struct ToneChange {
        uint64_t at;
        int hz;
    };
    std::vector<ToneChange> changes_;
    int rate_ = 44100;
    uint64_t upTo_ = 0;
    int hz_ = 0;
    double phase_ = 0;
    double level_ = 0;
};
