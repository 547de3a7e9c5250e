#include "speaker_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "machine.h"
#include "tone_analysis.h"

namespace {

using speaker_model::Model;

constexpr int Tones[] = {30, 440, 1400, 4000, 8000, 10000};
constexpr int Rates[] = {44100, 48000};

// The changes (emulated µs, Sound's argument) rendered frame by frame up to until.
std::vector<float> Rendered(int rate, Model model, const std::vector<std::pair<uint64_t, int>>& changes,
                            uint64_t until, uint64_t piece = machine::FrameMicros)
{
    SpeakerWave wave;
    wave.SetSampleRate(rate);
    wave.SetModel(model);
    for (auto [at, hz] : changes) wave.Change(at, hz);
    std::vector<float> all, out;
    for (uint64_t now = piece; now < until + piece; now += piece) {
        wave.Render(std::min(now, until), out);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

// A steady tone from a moment between two samples, long enough for a fine spectrum.
ToneSpectrum SteadyTone(int rate, Model model, int hz)
{
    const uint64_t start = 10007;
    const std::vector<float> wave = Rendered(rate, model, {{start, hz}}, 3200000);
    return AnalyseTone(wave, std::size_t(rate / 10), rate, machine::SpeakerPitch(hz));
}

// Every tone from 30 Hz to 10 kHz, band-limited: what folds back above half the rate
// stays 60 dB under the tone, and the tone sounds at the pitch of the timer's whole divisor.
TEST(SpeakerWave, TonesAreCleanAndAtTheTimersPitch)
{
    for (int rate : Rates)
        for (int hz : Tones) {
            const ToneSpectrum s = SteadyTone(rate, Model::Raw, hz);
            std::printf("%d Hz at %d: aliases %.1f dB, pitch %.3f Hz\n", hz, rate, s.AliasDb(), s.pitch);
            EXPECT_LE(s.AliasDb(), -60) << hz << " Hz at " << rate;
            EXPECT_NEAR(s.pitch, machine::SpeakerPitch(hz), 0.05) << hz << " Hz at " << rate;
        }
    EXPECT_NEAR(machine::SpeakerPitch(1400), 1400.45, 0.005);
    EXPECT_NEAR(machine::SpeakerPitch(10000), 10026.7, 0.05);
}

// A tone starting and stopping between samples: nothing before its moment (and the wave's
// delay), never more than the ease allows while it eases in and out, nothing after.
TEST(SpeakerWave, TonesStartAndStopWithoutAClick)
{
    const uint64_t start = 20003, stop = 70011;
    for (int rate : Rates)
        for (int hz : Tones) {
            const std::vector<float> wave = Rendered(rate, Model::Raw, {{start, hz}, {stop, 0}}, 100000);
            const double delay = BandLimitedSteps::Delay, ease = 0.002 * rate;
            const double on = start * 1e-6 * rate + delay, off = stop * 1e-6 * rate + delay;
            float peak = 0, highest = 0, lowest = 0;
            for (std::size_t n = std::size_t(on + ease) + 1; n < std::size_t(off); ++n) {
                highest = std::max(highest, wave[n]);
                lowest = std::min(lowest, wave[n]);
            }
            peak = std::max(highest, -lowest);
            ASSERT_GT(peak, 0.1f) << hz;
            EXPECT_NEAR(highest, -lowest, 0.05 * peak) << hz << " Hz at " << rate << ": the wave swings about zero";
            for (std::size_t n = 0; n < wave.size(); ++n) {
                const double t = double(n);
                const double allowed = std::clamp(std::min((t - on) / ease, (off + ease - t) / ease), 0.0, 1.0);
                ASSERT_LE(std::fabs(wave[n]), 1.02 * peak * allowed + 1e-6) << hz << " Hz at " << rate << ", sample " << n;
            }
        }
}

// The speaker models against their figures: the cone's 120 Hz high-pass and 4.5 kHz
// low-pass, the piezo's weak bass and its resonance near 3.5 kHz, each against 1 kHz.
TEST(SpeakerWave, SpeakerModelsShapeTheToneByTheirFigures)
{
    struct Case {
        Model model;
        int hz;
        double db;
    } cases[] = {
        {Model::Cone, 30, -24.1}, {Model::Cone, 10000, -16.5}, {Model::Piezo, 440, -11.7}, {Model::Piezo, 3500, 11.5}};
    for (int rate : Rates) {
        auto gain = [&](Model model, int hz) {
            return SteadyTone(rate, model, hz).tonePower / SteadyTone(rate, Model::Raw, hz).tonePower;
        };
        for (Model model : {Model::Cone, Model::Piezo}) {
            const double atOneKilohertz = gain(model, 1000);
            for (const Case& c : cases) {
                if (c.model != model) continue;
                EXPECT_NEAR(10 * std::log10(gain(model, c.hz) / atOneKilohertz), c.db, 1.0)
                    << speaker_model::Name(model) << " " << c.hz << " Hz at " << rate;
            }
        }
    }
}

// A Bloquerama row's two tones and their end, rendered in frames or at once: the same
// wave, and silence once the speaker's tail has died away.
TEST(SpeakerWave, TheWaveIsTheSameHoweverItIsRendered)
{
    const std::vector<std::pair<uint64_t, int>> row = {{10007, 1400}, {60011, 800}, {110013, 0}};
    for (Model model : {Model::Cone, Model::Raw, Model::Piezo}) {
        const std::vector<float> frames = Rendered(44100, model, row, 200000);
        const std::vector<float> whole = Rendered(44100, model, row, 200000, 200000);
        ASSERT_EQ(frames.size(), whole.size());
        for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], whole[i]) << i;
    }
    SpeakerWave wave;
    for (auto [at, hz] : row) wave.Change(at, hz);
    std::vector<float> out;
    wave.Render(100000, out);
    EXPECT_FALSE(wave.Silent());
    wave.Render(200000, out);
    EXPECT_TRUE(wave.Silent());
    wave.Render(210000, out);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST(SpeakerWave, SkippingKeepsTheToneTheChangesLeft)
{
    SpeakerWave wave;
    wave.SetSampleRate(8000);
    wave.Change(1000, 500);
    wave.Skip(50000);
    EXPECT_EQ(wave.RenderedUpTo(), 50000u);
    std::vector<float> out;
    wave.Render(60000, out);
    ASSERT_EQ(out.size(), 80u);
    float most = 0;
    for (std::size_t i = 60; i < out.size(); ++i) most = std::max(most, std::fabs(out[i]));
    EXPECT_GT(most, 0.05f);

    // Silence skipped stays silence: nothing for the hosts to send.
    wave.Change(61000, 0);
    wave.Skip(70000);
    for (uint64_t now = 80000; now < 200000; now += 10000) {
        EXPECT_TRUE(wave.Silent()) << now;
        wave.Skip(now);
    }
}

}  // namespace
