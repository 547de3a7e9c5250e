/*
 * Writes 16-bit samples behind a header whose sizes are not known until the end. Open puts down a
 * header for 0 samples, Write appends and counts, and Close goes back to overwrite the header, so
 * the file must be seekable.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
void Put16(std::FILE* f, uint32_t v)
{
    std::fputc(int(v & 0xFF), f);
    std::fputc(int(v >> 8 & 0xFF), f);
}
void Put32(std::FILE* f, uint32_t v)
{
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}
// The header of 44 bytes for count samples.
void Header(std::FILE* f, uint32_t rate, uint32_t count)
{
    std::fputs("RIFF", f);
    // The 44 header bytes less the 8 of this tag and size: 100 samples give 236.
    Put32(f, 36 + count * 2);
    std::fputs("WAVEfmt ", f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, rate);
    Put32(f, rate * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fputs("data", f);
    Put32(f, count * 2);
}
}  // namespace

bool WavWriter::Open(const std::string& path, int rate)
{
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    samples_ = 0;
    Header(file_, uint32_t(rate), 0);
    rate_ = rate;
    return !std::ferror(file_);
}

void WavWriter::Write(const std::vector<float>& samples)
{
    if (!file_) return;
    // Held before scaling, since 2.0 would become 65534, beyond int16_t.
    for (float s : samples) Put16(file_, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    samples_ += samples.size();
}

void WavWriter::Close()
{
    if (!file_) return;
    std::fseek(file_, 0, SEEK_SET);
    Header(file_, uint32_t(rate_), uint32_t(samples_));
    std::fclose(file_);
    file_ = nullptr;
}
