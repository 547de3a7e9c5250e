// A wave made of steps, each band-limited: a windowed-sinc step from an oversampled
// table is laid at the step's exact moment between two samples, so that nothing above
// half the sample rate folds back into the sound. The wave comes out Delay samples late.
#pragma once

#include <array>
#include <cstdint>

class BandLimitedSteps {
public:
    // Half the kernel's length, in samples: how late the wave comes out.
    static constexpr int Delay = 32;
    static constexpr int Taps = 2 * Delay + 1;

    // A step of size at sample time at (in samples, counted as Take counts them). A step
    // earlier than the next sample's time is laid there.
    void Add(double at, double size);
    // The wave's value at the next sample, moving on to the one after.
    double Take()
    {
        if (next_ - base_ == Span) base_ = next_;  // every slot taken, and so cleared
        float& slot = pending_[std::size_t(next_++ - base_)];
        value_ += slot;
        slot = 0;
        return value_;
    }
    // The number of the sample Take gives next.
    int64_t Next() const { return next_; }
    // True once every step has come out whole: the wave holds its value.
    bool Settled() const { return next_ > lastStepEnd_; }
    // Forgets the steps to come, holds value and goes on from sample next.
    void Reset(double value, int64_t next);

private:
    // The steps' increments from sample base_ on: a stretch of samples laid out in a row,
    // moved back to the front when a step would run past its end.
    static constexpr int Span = 512;
    std::array<float, Span> pending_{};
    int64_t base_ = 0;
    double value_ = 0;
    int64_t next_ = 0;
    int64_t lastStepEnd_ = -1;
};
