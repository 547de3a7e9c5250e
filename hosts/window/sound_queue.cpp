#include "sound_queue.h"

#include <algorithm>

namespace {
constexpr double EaseSeconds = 0.002;
}  // namespace

void SoundQueue::SetRate(int rate, std::size_t lead)
{
    std::lock_guard<std::mutex> lock(mutex_);
    step_ = 1.0 / std::max(1.0, EaseSeconds * rate);
    lead_ = lead;
}

void SoundQueue::Push(const float* samples, std::size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.insert(samples_.end(), samples, samples + count);
    ending_ = false;
}

void SoundQueue::PushSilence(std::size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.insert(samples_.end(), count, 0.0f);
    ending_ = false;
}

void SoundQueue::EndOfSound()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
}

std::size_t SoundQueue::Queued() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size();
}

void SoundQueue::SetGain(float gain)
{
    std::lock_guard<std::mutex> lock(mutex_);
    gainTarget_ = gain;
}

void SoundQueue::Hold(bool held)
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
}

void SoundQueue::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The samples kept are as many as the ease takes, so the level comes down over them.
    const std::size_t kept = playing_ ? std::min(samples_.size(), std::size_t(1.0 / step_)) : 0;
    samples_.resize(kept);
    ending_ = true;
}

bool SoundQueue::Resting() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !playing_;
}

uint64_t SoundQueue::Fills() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fills_;
}

void SoundQueue::Fill(float* out, std::size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++fills_;
    const float gainStep = float(step_);
    for (std::size_t i = 0; i < count; ++i) {
        if (gain_ < gainTarget_) gain_ = std::min(gainTarget_, gain_ + gainStep);
        else if (gain_ > gainTarget_) gain_ = std::max(gainTarget_, gain_ - gainStep);
        if (!playing_) {
            // Run dry mid-tone, it waits for a lead again, lest it stutter from frame to frame.
            if (held_ || samples_.empty() || (samples_.size() < lead_ && !ending_)) {
                out[i] = 0.0f;
                continue;
            }
            playing_ = true;
        }
        level_ = held_ ? std::max(0.0, level_ - step_) : std::min(1.0, level_ + step_);
        // Never louder than the samples left can ease out over: the last one is silent.
        level_ = std::min(level_, double(samples_.size() - 1) * step_);
        out[i] = float(samples_.front() * level_) * gain_;
        samples_.pop_front();
        if (samples_.empty() || (held_ && level_ == 0)) {
            playing_ = false;
            level_ = 0;
        }
    }
}
