#include "speaker_wave.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "machine.h"

namespace {
constexpr double Volume = 0.12;
constexpr double EaseSeconds = 0.002;
constexpr double HighestPitch = 20000;  // above it the tone is not heard
constexpr double Never = std::numeric_limits<double>::infinity();
}  // namespace

SpeakerWave::SpeakerWave()
{
    filter_.Set(speaker_model::Model::Cone, rate_);
    steps_.Reset(-1, 0);  // the timer's output rests low
    rested_ = true;
}

void SpeakerWave::SetSampleRate(int rate)
{
    if (rate == rate_) return;
    const uint64_t upTo = RenderedUpTo();
    rate_ = rate;
    origin_ = upTo;
    filter_.Set(filter_.Current(), rate_);
    Skip(upTo);
}

void SpeakerWave::SetModel(speaker_model::Model model)
{
    if (model == filter_.Current()) return;
    filter_.Set(model, rate_);
}

double SpeakerWave::SampleTime(uint64_t at) const
{
    return at <= origin_ ? 0.0 : double(at - origin_) * rate_ / 1e6;
}

int64_t SpeakerWave::SampleOf(uint64_t at) const
{
    return at <= origin_ ? 0 : int64_t((at - origin_) * uint64_t(rate_) / 1000000);
}

uint64_t SpeakerWave::RenderedUpTo() const { return origin_ + uint64_t(steps_.Next()) * 1000000 / uint64_t(rate_); }

bool SpeakerWave::Silent() const
{
    return changes_.empty() && levelChanges_.empty() && target_ == 0 && rampLevel_ == 0 && !running_ && rested_ &&
           filter_.Quiet();
}

double SpeakerWave::LevelAt(double at) const
{
    const double moved = std::max(0.0, at - rampFrom_) * Volume / (EaseSeconds * rate_);
    return rampLevel_ < target_ ? std::min(target_, rampLevel_ + moved) : std::max(target_, rampLevel_ - moved);
}

void SpeakerWave::ChangeTone(double at, int hz)
{
    hz_ = hz;
    const double pitch = machine::SpeakerPitch(hz);
    const bool heard = pitch > 0 && pitch < HighestPitch;
    levelChanges_.push_back({at + BandLimitedSteps::Delay, heard ? Volume : 0.0});
    if (!heard) {
        // The tone sounds on while it eases out, then the timer rests.
        if (running_) stopAt_ = std::min(stopAt_, at + EaseSeconds * rate_ + BandLimitedSteps::Delay + 1);
        return;
    }
    // A new divisor restarts the timer: its output goes high at once, and an odd
    // divisor keeps it high for one count more than low.
    const int divisor = machine::SpeakerDivisor(hz);
    const double samplesPerCount = double(rate_) / machine::TimerHz;
    highHalf_ = ((divisor + 1) / 2) * samplesPerCount;
    lowHalf_ = (divisor / 2) * samplesPerCount;
    if (!high_) steps_.Add(at, 2);
    high_ = running_ = true;
    rested_ = false;
    nextEdge_ = at + highHalf_;
    stopAt_ = Never;
}

void SpeakerWave::RunTimer(double upTo)
{
    while (running_ && nextEdge_ <= upTo) {
        if (nextEdge_ >= stopAt_) {
            running_ = false;
            break;
        }
        high_ = !high_;
        steps_.Add(nextEdge_, high_ ? 2 : -2);
        nextEdge_ += high_ ? highHalf_ : lowHalf_;
    }
}

void SpeakerWave::Render(uint64_t now, std::vector<float>& out)
{
    out.clear();
    const int64_t end = SampleOf(now);
    if (end <= steps_.Next()) return;
    out.resize(std::size_t(end - steps_.Next()));
    float* sample = out.data();
    std::size_t nextChange = 0;
    while (steps_.Next() < end) {
        // Every change and edge up to this sample is laid before it is taken (the
        // kernel's first half reaches Delay samples before the edge's delayed moment).
        const double n = double(steps_.Next());
        while (nextChange < changes_.size() && SampleTime(changes_[nextChange].at) <= n) {
            const double at = SampleTime(changes_[nextChange].at);
            RunTimer(at);
            ChangeTone(at, changes_[nextChange++].hz);
        }
        RunTimer(n);
        while (!levelChanges_.empty() && levelChanges_.front().at <= n) {
            const LevelChange c = levelChanges_.front();
            levelChanges_.pop_front();
            rampLevel_ = LevelAt(c.at);
            rampFrom_ = c.at;
            target_ = c.target;
        }
        // The samples up to the next change, edge or change of level.
        double until = double(end);
        if (nextChange < changes_.size()) until = std::min(until, std::ceil(SampleTime(changes_[nextChange].at)));
        if (running_) until = std::min(until, std::ceil(nextEdge_));
        if (!levelChanges_.empty()) until = std::min(until, std::ceil(levelChanges_.front().at));
        const int64_t stop = std::max(int64_t(until), steps_.Next() + 1);
        if (rampLevel_ == 0 && target_ == 0 && !running_) {
            // Silent: once the last steps are out the wave's value is made exact again
            // (whatever rounding they left), and once the speaker's tail is below hearing
            // the filters are emptied, so that silence is zeros.
            while (steps_.Next() < stop) {
                if (!rested_ && steps_.Settled()) {
                    steps_.Reset(high_ ? 1 : -1, steps_.Next());
                    rested_ = true;
                }
                if (rested_ && filter_.Quiet()) filter_.Clear();
                steps_.Take();
                *sample++ = filter_.Process(0.0);
            }
        } else if (rampLevel_ == target_) {
            const double level = target_;
            while (steps_.Next() < stop) *sample++ = filter_.Process(level * steps_.Take());
        } else {
            while (steps_.Next() < stop) {
                const double level = LevelAt(double(steps_.Next()));
                if (level == target_) rampLevel_ = target_;
                *sample++ = filter_.Process(level * steps_.Take());
            }
        }
    }
    // Changes after the last sample wait for the next rendering.
    changes_.erase(changes_.begin(), changes_.begin() + std::ptrdiff_t(nextChange));
}

void SpeakerWave::Skip(uint64_t now)
{
    while (!changes_.empty() && changes_.front().at <= now) {
        hz_ = changes_.front().hz;
        changes_.erase(changes_.begin());
    }
    const int64_t to = std::max(steps_.Next(), SampleOf(now));
    steps_.Reset(high_ ? 1 : -1, to);
    rested_ = true;
    filter_.Clear();
    levelChanges_.clear();
    rampLevel_ = target_ = 0;
    rampFrom_ = double(to);
    running_ = false;
    const double pitch = machine::SpeakerPitch(hz_);
    if (pitch > 0 && pitch < HighestPitch) ChangeTone(double(to), hz_);
}
