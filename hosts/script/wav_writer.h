// A sound file of 16-bit mono samples (RIFF WAVE), its sizes written when it is closed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class WavWriter {
public:
    ~WavWriter() { Close(); }
    // Creates path for samples at rate; false when it cannot be written.
    bool Open(const std::string& path, int samplesPerSecond);
    // Samples from -1 to 1 (beyond, held at the ends).
    void Write(const std::vector<float>& samples);
    // Writes the sizes and closes the file.
    void Close();

private:
    std::FILE* file_ = nullptr;
    unsigned long samples_ = 0;
    int rate_ = 0;
};
