// A tone's spectrum for the sound tests: a radix-2 FFT under a Blackman-Harris window,
// split into the tone, its harmonics and what is neither (the aliases); the pitch of a
// short stretch; and the WAV files the script driver writes.
#pragma once

#include <complex>
#include <string>
#include <vector>

// In place; the size a power of two.
void Fft(std::vector<std::complex<double>>& data);

struct ToneSpectrum {
    double pitch = 0;       // the fundamental's frequency, refined between bins
    double tonePower = 0;   // the fundamental's power
    double aliasPower = 0;  // everything but DC and the harmonics of the pitch expected
    // The aliases against the tone, in dB (negative: below it).
    double AliasDb() const;
};

// The largest power of two of samples from first on (at most 2^17), against a square
// wave at pitch: the harmonics are looked for at its multiples below half the rate.
ToneSpectrum AnalyseTone(const std::vector<float>& samples, std::size_t first, int rate, double pitch);

// The power at hz of count samples from first, under the window.
double PowerAt(const std::vector<float>& samples, std::size_t first, std::size_t count, int rate, double hz);
// The pitch of the tone in count samples from first, near guess: where the windowed
// spectrum peaks, searched between the FFT's bins.
double PitchOf(const std::vector<float>& samples, std::size_t first, std::size_t count, int rate, double guess);

// A 16-bit mono WAV file's samples (from -1 to 1) and rate; empty when it is not one.
std::vector<float> ReadWav(const std::string& path, int& rate);
