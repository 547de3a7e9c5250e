// The samples on their way to the sound device: the frame loop pushes the speaker's
// wave, the device's thread takes it a buffer at a time (Fill). What reaches the
// device is eased, never cut: the volume and the mute move within a device buffer,
// a pause eases out and keeps every sample still to come for afterwards, and a queue
// that runs dry (the frame loop held back by a busy machine) eases out at its last
// sample and in again once it holds a lead again, the wave going on where it stood.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class SoundQueue {
public:
    // Samples a second, and how many the queue must hold before it starts playing again
    // after it ran dry.
    void SetRate(int samplesPerSecond, std::size_t leadSamples);
    std::size_t Lead() const { return lead_; }

    // From the frame loop.
    void Push(const float* samples, std::size_t count);
    void PushSilence(std::size_t count);
    // Nothing more comes for now (the speaker rests): what is queued plays out whatever its length.
    void EndOfSound();
    std::size_t Queued() const;
    // What the samples are multiplied by; reached within two milliseconds.
    void SetGain(float gain);
    // Held: eases out and plays silence, keeping what is queued; let go, it goes on from there.
    void Hold(bool held);
    // Eases out within two milliseconds and drops everything after.
    void Clear();
    // Nothing is being played: held or run dry, the last sample eased out.
    bool Resting() const;
    // Buffers the device has been handed so far.
    uint64_t Fills() const;

    // From the device's thread: the next count samples.
    void Fill(float* out, std::size_t count);

private:
    mutable std::mutex mutex_;
    std::deque<float> samples_;
    std::size_t lead_ = 0;
    double step_ = 1.0 / 88;  // of the level a sample, for two milliseconds' ease
    bool playing_ = false, held_ = false, ending_ = false;
    double level_ = 0;  // the ease: 0 silent, 1 the samples as they are
    float gain_ = 1, gainTarget_ = 1;
    uint64_t fills_ = 0;
};
