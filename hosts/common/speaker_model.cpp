/*
 * Shapes the speaker's wave with a chain of second-order filter sections chosen by model.
 * Filter::Set turns a model's table of stages into coefficients through Design, and Process then
 * runs each sample through those sections in order. Set must come before the first sample, and
 * again when the sample rate changes.
 */
#include "speaker_model.h"

#include <cmath>
#include <numbers>

namespace speaker_model {

namespace {

enum class Kind { LowPass, HighPass, Peak };

// A section by the bilinear transform, its frequency prewarped (the usual audio formulas).
void Design(double b[3], double a[3], Kind kind, double hz, double q, double gainDb, int rate)
{
    // hz must lie below half the rate, or alpha is no longer positive and the section does not
    // settle; the buzzer's 8 kHz stage thus needs a rate above 16,000.
    const double w = 2 * std::numbers::pi * hz / rate;
    const double cs = std::cos(w), alpha = std::sin(w) / (2 * q);
    switch (kind) {
    case Kind::LowPass:
        b[0] = (1 - cs) / 2, b[1] = 1 - cs, b[2] = (1 - cs) / 2;
        a[0] = 1 + alpha, a[1] = -2 * cs, a[2] = 1 - alpha;
        break;
    case Kind::HighPass:
        b[0] = (1 + cs) / 2, b[1] = -(1 + cs), b[2] = (1 + cs) / 2;
        a[0] = 1 + alpha, a[1] = -2 * cs, a[2] = 1 - alpha;
        break;
    case Kind::Peak: {
        // Divided by 40, not 20, because g acts in both b and a and the gain at the centre is g
        // squared: 9 dB gives g ≈ 1.68 and a gain of about 2.82.
        const double g = std::pow(10.0, gainDb / 40);
        b[0] = 1 + alpha * g, b[1] = -2 * cs, b[2] = 1 - alpha * g;
        a[0] = 1 + alpha / g, a[1] = -2 * cs, a[2] = 1 - alpha / g;
        break;
    }
    }
}

struct Stage {
    Kind kind;
    double hz, q, gainDb;
};

constexpr double Butterworth = std::numbers::sqrt2 / 2;
// The cone: 12 dB an octave below 120 Hz and above 4.5 kHz.
constexpr Stage ConeStages[] = {{Kind::HighPass, 120, Butterworth, 0}, {Kind::LowPass, 4500, Butterworth, 0}};
// The buzzer: little below 1 kHz, a resonance near 3.5 kHz, soft above 8 kHz.
constexpr Stage PiezoStages[] = {
    {Kind::HighPass, 1000, Butterworth, 0}, {Kind::Peak, 3500, 1.8, 9}, {Kind::LowPass, 8000, Butterworth, 0}};

}  // namespace

std::string Name(Model model)
{
    switch (model) {
    case Model::Raw: return "raw";
    case Model::Piezo: return "piezo";
    case Model::Cone: break;
    }
    return "cone";
}

std::optional<Model> FromName(const std::string& name)
{
    // Compares with Name's own texts, so each name is spelled in one place; the match is exact.
    for (Model m : {Model::Cone, Model::Raw, Model::Piezo})
        if (Name(m) == name) return m;
    return std::nullopt;
}

void Filter::Set(Model model, int rate)
{
    model_ = model;
    // The raw model takes no stages, so used_ stays 0 and Process returns its input. No model may
    // have more than the three stages sections_ holds.
    used_ = 0;
    auto take = [&](const auto& stages) {
        for (const Stage& s : stages) {
            double b[3], a[3];
            Design(b, a, s.kind, s.hz, s.q, s.gainDb, rate);
            Section& section = sections_[std::size_t(used_++)];
            // Section assumes a leading a of 1, hence the division. The two zeros clear its
            // memory, so nothing of the former model rings on.
            section = {b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0], 0, 0};
        }
    };
    if (model == Model::Cone) take(ConeStages);
    if (model == Model::Piezo) take(PiezoStages);
}

bool Filter::Quiet() const
{
    for (int i = 0; i < used_; ++i) {
        const Section& s = sections_[std::size_t(i)];
        if (std::fabs(s.s1) > 1e-7 || std::fabs(s.s2) > 1e-7) return false;
    }
    return true;
}

void Filter::Clear()
{
    for (Section& s : sections_) s.s1 = s.s2 = 0;
}

}  // namespace speaker_model
