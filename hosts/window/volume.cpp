#include "volume.h"

#include <algorithm>

namespace volume {

int Lower(int level) { return std::clamp(level - 1, 0, Loudest); }
int Raise(int level) { return std::clamp(level + 1, 0, Loudest); }

float Gain(int level, bool muted)
{
    if (muted) return 0.0f;
    const float share = float(std::clamp(level, 0, Loudest)) / Usual;
    return share * share;
}

std::string Describe(int level, bool muted)
{
    if (muted || level == 0) return "sin sonido";
    return "volumen " + std::to_string(level) + " de " + std::to_string(Loudest);
}

}  // namespace volume
