#include "speaker_wave.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Volume = 0.12;
}

void SpeakerWave::Render(uint64_t now, std::vector<float>& out)
{
    out.clear();
    if (now <= upTo_) return;
    uint64_t samples = (now - upTo_) * uint64_t(rate_) / 1000000;
    out.resize(samples);
    const double step = Volume / (0.002 * rate_);
    std::size_t next = 0;
    for (uint64_t i = 0; i < samples; ++i) {
        uint64_t t = upTo_ + i * 1000000 / uint64_t(rate_);
        while (next < changes_.size() && changes_[next].at <= t) hz_ = changes_[next++].hz;
        double target = hz_ > 0 && hz_ < 20000 ? Volume : 0.0;
        if (level_ < target) level_ = std::min(target, level_ + step);
        else if (level_ > target) level_ = std::max(target, level_ - step);
        if (hz_ > 0) {
            phase_ += double(hz_) / rate_;
            phase_ -= std::floor(phase_);
        }
        out[i] = float(phase_ < 0.5 ? level_ : -level_);
    }
    upTo_ += samples * 1000000 / uint64_t(rate_);
    // Changes after the last sample wait for the next rendering.
    changes_.erase(changes_.begin(), changes_.begin() + std::ptrdiff_t(next));
}

void SpeakerWave::Skip(uint64_t now)
{
    while (!changes_.empty() && changes_.front().at <= now) {
        hz_ = changes_.front().hz;
        changes_.erase(changes_.begin());
    }
    if (now > upTo_) upTo_ = now;
}
