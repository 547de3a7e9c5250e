// For `make bench`: what the speaker's synthesis costs while a tone plays, in percent
// of one core, natively and (built by the browser build, run by node) in WebAssembly.
// It renders a minute of each tone frame by frame, as the hosts do, through the cone.
#include <chrono>
#include <cstdio>
#include <vector>

#include "machine.h"
#include "speaker_wave.h"

int main()
{
    constexpr uint64_t Seconds = 60;
    {
        // The table of band-limited steps is made at the first tone, once.
        SpeakerWave first;
        std::vector<float> out;
        first.Change(0, 440);
        first.Render(machine::FrameMicros, out);
    }
    for (int hz : {1400, 10000}) {
        SpeakerWave wave;
        wave.SetSampleRate(48000);
        wave.Change(0, hz);
        std::vector<float> out;
        double sum = 0;  // keeps the work from being optimised away
        const auto start = std::chrono::steady_clock::now();
        for (uint64_t now = machine::FrameMicros; now <= Seconds * 1000000; now += machine::FrameMicros) {
            wave.Render(now, out);
            sum += out.back();
        }
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%d %.3f %g\n", hz, 100 * spent / Seconds, sum);
    }
}
