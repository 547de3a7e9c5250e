#include "band_limited_steps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int Phases = 256;  // table rows per sample; between two rows the step is interpolated
// A row's length: the taps and zeros after them, a whole number of vector lanes, so
// that laying a step is one run of vector instructions.
constexpr int Stride = 72;
static_assert(Stride >= BandLimitedSteps::Taps && Stride % 8 == 0);
constexpr double Cutoff = 0.45;  // of the sample rate: 19.8 kHz at 44.1 kHz
constexpr double KaiserBeta = 9.0;  // the stop band about 90 dB down, from half the sample rate on

double BesselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 50 && term > 1e-17 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The kernel: a sinc at the cut-off under a Kaiser window, over ±Delay samples.
double Kernel(double x)
{
    constexpr double D = BandLimitedSteps::Delay;
    if (std::fabs(x) >= D) return 0;
    const double sinc = x == 0 ? 2 * Cutoff : std::sin(2 * std::numbers::pi * Cutoff * x) / (std::numbers::pi * x);
    const double r = x / D;
    return sinc * BesselI0(KaiserBeta * std::sqrt(1 - r * r)) / BesselI0(KaiserBeta);
}

// Row p holds what a unit step at p/Phases of a sample before a sample adds to that
// sample and the Taps - 1 after it: the rise of the kernel's integral over each sample.
struct StepTable {
    std::vector<float> rows;
    StepTable() : rows(std::size_t(Phases + 1) * Stride, 0.0f)
    {
        constexpr int D = BandLimitedSteps::Delay, Fine = 2;
        // The integral from -D at every 1/Phases of a sample, by Simpson's rule.
        const int points = 2 * D * Phases;
        std::vector<double> integral(std::size_t(points) + 1, 0.0);
        const double h = 1.0 / (Phases * Fine);
        for (int k = 0; k < points; ++k) {
            double sum = 0;
            for (int i = 0; i < Fine; ++i) {
                const double a = -D + double(k * Fine + i) * h;
                sum += h / 6 * (Kernel(a) + 4 * Kernel(a + h / 2) + Kernel(a + h));
            }
            integral[std::size_t(k) + 1] = integral[std::size_t(k)] + sum;
        }
        const double whole = integral.back();
        auto rise = [&](int k) { return k <= 0 ? 0.0 : k >= points ? 1.0 : integral[std::size_t(k)] / whole; };
        for (int p = 0; p <= Phases; ++p)
            for (int j = 0; j < BandLimitedSteps::Taps; ++j)
                rows[std::size_t(p * Stride + j)] = float(rise(j * Phases + p) - rise((j - 1) * Phases + p));
    }
};

// Adds height times the row interpolated a share w of the way from a to b.
void Lay(float* __restrict to, const float* __restrict a, const float* __restrict b, float w, float height)
{
    for (int j = 0; j < Stride; ++j) to[j] += height * (a[j] + w * (b[j] - a[j]));
}

const StepTable& Table()
{
    static const StepTable table;
    return table;
}

}  // namespace

void BandLimitedSteps::Add(double at, double size)
{
    double first = std::ceil(at);
    if (first < double(next_)) first = at = double(next_);
    const double phase = (first - at) * Phases;
    const int row = std::min(int(phase), Phases - 1);
    const float w = float(phase - row), height = float(size);
    const float* a = &Table().rows[std::size_t(row * Stride)];
    const int64_t start = int64_t(first);
    if (start + Stride - base_ > Span) {
        // What is still to come moves to the front.
        const std::size_t from = std::size_t(next_ - base_), live = std::size_t(Span) - from;
        std::copy(pending_.begin() + std::ptrdiff_t(from), pending_.end(), pending_.begin());
        std::fill(pending_.begin() + std::ptrdiff_t(live), pending_.end(), 0.0f);
        base_ = next_;
    }
    Lay(&pending_[std::size_t(start - base_)], a, a + Stride, w, height);
    lastStepEnd_ = start + Taps - 1;
}

void BandLimitedSteps::Reset(double value, int64_t next)
{
    pending_.fill(0);
    value_ = value;
    next_ = base_ = next;
    lastStepEnd_ = next - 1;
}
