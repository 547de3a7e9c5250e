#include <cmath>
#include <cstring>

#include "console.h"
#include "machine.h"

uint32_t RandSeed = 0;

namespace {
uint64_t randomizeCalls = 0;
}

uint64_t machine::RandomizeCalls() { return randomizeCalls; }

uint16_t Random(uint16_t n)
{
    // Relies on unsigned wrap-around at 32 bits, and steps the seed even when n is 0. From seed 0,
    // two calls of Random(10) make the seeds 1 and 134775814 and return 0 and 6.
    RandSeed = RandSeed * 134775813u + 1u;
    if (n == 0) return 0;
    return uint16_t((RandSeed >> 16) % n);
}

void Randomize()
{
    uint16_t h, m, s, hund;
    GetTime(h, m, s, hund);
    ++randomizeCalls;
    RandSeed = uint32_t(h * 256 + m) | uint32_t(s * 256 + hund) << 16;
}

// Byte 0: exponent with bias 129 (0 means zero); bytes 1–4 and the low 7 bits
// of byte 5: the 39-bit fraction, least significant first; bit 7 of byte 5: sign.
double Real6ToDouble(const uint8_t b[6])
{
    if (b[0] == 0) return 0.0;
    uint64_t fraction = uint64_t(b[1]) | uint64_t(b[2]) << 8 | uint64_t(b[3]) << 16 | uint64_t(b[4]) << 24 |
                        uint64_t(b[5] & 0x7F) << 32;
    double value = std::ldexp(1.0 + std::ldexp(double(fraction), -39), int(b[0]) - 129);
    return (b[5] & 0x80) ? -value : value;
}

void DoubleToReal6(double value, uint8_t b[6])
{
    std::memset(b, 0, 6);
    if (value == 0.0 || !std::isfinite(value)) return;
    bool negative = value < 0;
    int exponent;
    double mantissa = std::frexp(std::fabs(value), &exponent);  // 0.5 <= m < 1
    // value = (2m) × 2^(exponent − 1), 1 <= 2m < 2
    uint64_t fraction = uint64_t(std::llround(std::ldexp(2.0 * mantissa - 1.0, 39)));
    // Rounding can carry the fraction up to 2^39, one bit too many; the value is then the next
    // power of two.
    if (fraction >> 39) {
        fraction = 0;
        ++exponent;
    }
    // For 1.0, frexp gives 0.5 and exponent 1, so 129 is stored with fraction 0. Values too small
    // keep the zeroed bytes, and values too large become the largest real.
    int stored = exponent - 1 + 129;
    if (stored <= 0) return;
    if (stored > 255) {
        stored = 255;
        fraction = (uint64_t(1) << 39) - 1;
    }
    b[0] = uint8_t(stored);
    for (int i = 0; i < 4; ++i) b[1 + i] = uint8_t(fraction >> (8 * i));
    b[5] = uint8_t((fraction >> 32) & 0x7F) | (negative ? 0x80 : 0);
}

int32_t Round(double value) { return int32_t(std::lround(value)); }
