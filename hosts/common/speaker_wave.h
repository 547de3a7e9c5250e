// The speaker's square wave as samples, shared by the hosts that make sound: the
// timer's own wave at the pitch its whole divisor gives, every edge and every change
// of tone band-limited at its own emulated moment, through the speaker model. The level
// eases in and out over two milliseconds so that tones start and stop without clicks;
// the wave comes out BandLimitedSteps::Delay samples (under a millisecond) late.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "band_limited_steps.h"
#include "speaker_model.h"

class SpeakerWave {
public:
    SpeakerWave();
    // The rate of the samples rendered from now on.
    void SetSampleRate(int samplesPerSecond);
    int SampleRate() const { return rate_; }
    // The speaker the wave sounds through (the cone unless told).
    void SetModel(speaker_model::Model model);
    speaker_model::Model Model() const { return filter_.Current(); }
    // The speaker changed to Sound(hz) (0 for silence) at emulated time at.
    void Change(uint64_t atMicros, int hz) { changes_.push_back({atMicros, hz}); }
    // The wave from the end of the last rendering up to now, replacing out's contents.
    void Render(uint64_t nowMicros, std::vector<float>& out);
    // Forgets the time up to now without sound (a stall, a queue already full),
    // keeping the tone the changes left, which eases in again.
    void Skip(uint64_t nowMicros);
    // True while nothing sounds and no change waits: rendering would give zeros.
    bool Silent() const;
    // The emulated time rendered (or skipped) so far.
    uint64_t RenderedUpTo() const;

private:
    struct ToneChange {
        uint64_t at;
        int hz;
    };
    struct LevelChange {
        double at;  // in samples
        double target;
    };
    // The sample (counted from origin_) that emulated time at falls on, with its fraction.
    double SampleTime(uint64_t at) const;
    int64_t SampleOf(uint64_t at) const;
    // The timer's wave: a change of tone at sample time at; its edges up to sample upTo.
    void ChangeTone(double at, int hz);
    void RunTimer(double upTo);
    double LevelAt(double at) const;

    std::vector<ToneChange> changes_;
    int rate_ = 44100;
    uint64_t origin_ = 0;  // emulated time of sample 0
    BandLimitedSteps steps_;
    speaker_model::Filter filter_;
    // The timer: its output high or low, its next edge and half-periods, in samples.
    int hz_ = 0;  // the tone the changes left
    bool running_ = false, high_ = false;
    bool rested_ = true;  // silent, and the wave's value made exact since the last edge
    double nextEdge_ = 0, highHalf_ = 0, lowHalf_ = 0;
    double stopAt_ = 0;  // a silenced tone runs on while it eases out
    // The level, easing from rampLevel_ at rampFrom_ towards target_ (in output samples).
    std::deque<LevelChange> levelChanges_;
    double rampFrom_ = 0, rampLevel_ = 0, target_ = 0;
};
