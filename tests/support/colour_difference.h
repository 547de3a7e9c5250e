// How far apart two colours look: CIEDE2000 (Sharma, Wu and Dalal's formulation)
// over CIELAB under D65, and what a dichromat sees, after Machado, Oliveira and
// Fernandes (2009) at severity 1, applied to linear sRGB.
#pragma once

#include <cstdint>

namespace colour_difference {

struct Lab {
    double L = 0, a = 0, b = 0;
};

enum class Sight { Normal, Protanopia, Deuteranopia, Tritanopia };

// 0xRRGGBB in sRGB as CIELAB (D65 white).
Lab FromRgb(uint32_t rgb);
// The colour as someone with that sight sees it, as CIELAB.
Lab Seen(uint32_t rgb, Sight sight);
// The CIEDE2000 difference of two colours (kL = kC = kH = 1).
double Ciede2000(const Lab& one, const Lab& other);

}  // namespace colour_difference
