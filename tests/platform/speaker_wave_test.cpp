#include "speaker_wave.h"

#include <gtest/gtest.h>

namespace {

// At 8000 samples a second, one sample is 125 µs.
TEST(SpeakerWave, EachChangeSoundsAtItsOwnMomentEvenAcrossRenderings)
{
    SpeakerWave wave;
    wave.SetSampleRate(8000);
    wave.Change(5000, 1000);   // a tone from 5 ms
    wave.Change(12000, 0);     // silence from 12 ms, after the first rendering
    std::vector<float> out;
    wave.Render(10000, out);
    ASSERT_EQ(out.size(), 80u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_NE(out[45], 0.0f);
    EXPECT_EQ(wave.RenderedUpTo(), 10000u);

    wave.Render(20000, out);
    ASSERT_EQ(out.size(), 80u);
    EXPECT_NE(out[10], 0.0f);              // still sounding at 11.25 ms
    for (int i = 33; i < 80; ++i) EXPECT_EQ(out[i], 0.0f) << i;  // eased out within 2 ms of 12 ms
}

TEST(SpeakerWave, SkippingKeepsTheToneTheChangesLeft)
{
    SpeakerWave wave;
    wave.SetSampleRate(8000);
    wave.Change(1000, 500);
    wave.Skip(50000);
    std::vector<float> out;
    wave.Render(60000, out);
    ASSERT_EQ(out.size(), 80u);
    EXPECT_NE(out.back(), 0.0f);
}

}  // namespace
