/*
 * Measures tones in samples: their pitch, their power and the power that belongs to neither tone
 * nor harmonics. AnalyseTone windows a stretch whose length is a power of two, transforms it with
 * Fft and sorts the bins. PowerAt and PitchOf instead evaluate the windowed spectrum at single
 * frequencies, so they take stretches of other lengths and look between bins. ReadWav turns a file
 * into the samples the others work on.
 */
#include "tone_analysis.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>

namespace {
// The window is 1 in the middle and nearly 0 at the edges (0.00006 at i = 0), which keeps a tone
// from leaking far across the spectrum. Dividing by n rather than n - 1 makes it periodic, as the
// transform takes its input to be.
double BlackmanHarris(std::size_t i, std::size_t n)
{
    const double t = 2 * std::numbers::pi * double(i) / double(n);
    return 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
}
}  // namespace

void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Puts the values in bit-reversed order. j counts with its bits mirrored, carrying downwards
    // from the top bit: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. The test i < j swaps each pair
    // once, not back again.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of length len / 2 into one of length len. Both
    // inputs are read into u and v before either cell is overwritten, which lets it work in place.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The floor keeps the logarithm finite when no alias power was found. A ratio of 0.001 gives -30
// dB.
double ToneSpectrum::AliasDb() const { return 10 * std::log10(std::max(aliasPower, 1e-300) / tonePower); }

ToneSpectrum AnalyseTone(const std::vector<float>& samples, std::size_t first, int rate, double pitch)
{
    // first must lie within the samples, since the difference is unsigned. With 100000 samples
    // left, n stops at 65536.
    std::size_t n = 1;
    while (n * 2 <= samples.size() - first && n < (std::size_t(1) << 17)) n *= 2;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = BlackmanHarris(i, n) * samples[first + i];
    }
    Fft(x);
    const std::size_t half = n / 2;
    std::vector<double> power(half);
    for (std::size_t i = 0; i < half; ++i) power[i] = std::norm(x[i]);
    const double binHz = double(rate) / double(n);
    // The window's main lobe is four bins either side.
    constexpr long Lobe = 6;
    std::vector<bool> harmonic(half, false);
    // Flags the bins around hz that must not count as aliases. At 44100 Hz and n = 65536 a bin is
    // about 0.67 Hz, so this covers about 4 Hz either side.
    auto mark = [&](double hz) {
        const long centre = std::lround(hz / binHz);
        for (long b = centre - Lobe; b <= centre + Lobe; ++b)
            if (b >= 0 && b < long(half)) harmonic[std::size_t(b)] = true;
    };
    mark(0);
    for (double h = pitch; h < rate / 2.0; h += pitch) mark(h);

    ToneSpectrum s;
    const long centre = std::lround(pitch / binHz);
    long peak = centre;
    // The bounds leave out the first and last bins, so a peak found here has a neighbour on both
    // sides for the interpolation.
    for (long b = std::max(1L, centre - Lobe); b <= centre + Lobe && b + 1 < long(half); ++b) {
        s.tonePower += power[std::size_t(b)];
        if (power[std::size_t(b)] > power[std::size_t(peak)]) peak = b;
    }
    // Between the peak's neighbours, as a Gaussian through the three.
    const double l = std::log(power[std::size_t(peak - 1)]), m = std::log(power[std::size_t(peak)]),
                 r = std::log(power[std::size_t(peak + 1)]);
    // The vertex of the parabola through the three logarithms, as an offset from the peak's bin: l
    // = 1, m = 3, r = 2 gives 1 / 6 of a bin upwards.
    s.pitch = (double(peak) + (r - l) / (2 * (2 * m - l - r))) * binHz;
    for (std::size_t i = 0; i < half; ++i)
        if (!harmonic[i]) s.aliasPower += power[i];
    return s;
}

namespace {
// One term of a Fourier transform at a free frequency; turn is rotated by step for each sample,
// which saves a sine and cosine every time.
double WindowedPower(const std::vector<double>& windowed, int rate, double hz)
{
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    std::complex<double> turn = 1, sum = 0;
    for (double v : windowed) {
        sum += v * turn;
        turn *= step;
    }
    return std::norm(sum);
}

std::vector<double> Windowed(const std::vector<float>& samples, std::size_t first, std::size_t count)
{
    std::vector<double> windowed(count);
    for (std::size_t i = 0; i < count; ++i) windowed[i] = BlackmanHarris(i, count) * samples[first + i];
    return windowed;
}
}  // namespace

double PowerAt(const std::vector<float>& samples, std::size_t first, std::size_t count, int rate, double hz)
{
    return WindowedPower(Windowed(samples, first, count), rate, hz);
}

double PitchOf(const std::vector<float>& samples, std::size_t first, std::size_t count, int rate, double guess)
{
    const std::vector<double> windowed = Windowed(samples, first, count);
    auto power = [&](double hz) { return WindowedPower(windowed, rate, hz); };
    // The strongest of a coarse comb over four bins either side, then a golden-section search.
    const double bin = double(rate) / double(count);
    double best = guess;
    for (double hz = guess - 4 * bin; hz <= guess + 4 * bin; hz += bin / 8)
        if (power(hz) > power(best)) best = hz;
    // The comb's step is an eighth of a bin, far narrower than the main lobe, so the maximum
    // sought lies within one step of best.
    double a = best - bin / 8, b = best + bin / 8;
    const double golden = (std::sqrt(5.0) - 1) / 2;
    // Each round keeps about 0.618 of the interval, so 60 rounds shrink it to some 3e-13 of its
    // width.
    for (int i = 0; i < 60; ++i) {
        const double c = b - golden * (b - a), d = a + golden * (b - a);
        if (power(c) > power(d)) b = d;
        else a = c;
    }
    return (a + b) / 2;
}

std::vector<float> ReadWav(const std::string& path, int& rate)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto word = [&](std::size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    auto dword = [&](std::size_t at) { return word(at) | word(at + 2) << 16; };
    // The size is tested first so that the header reads stay inside the bytes. Only the plain
    // 44-byte layout is taken: format 1 (PCM) at 20, one channel at 22, 16 bits at 34. Otherwise
    // rate is left as it was.
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" || word(20) != 1 ||
        word(22) != 1 || word(34) != 16)
        return {};
    rate = int(dword(24));
    // The length in the header is capped by the bytes present, so a file cut short gives the
    // samples it has.
    const std::size_t count = std::min<std::size_t>(dword(40), bytes.size() - 44) / 2;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = float(int16_t(word(44 + 2 * i))) / 32767;
    return samples;
}
