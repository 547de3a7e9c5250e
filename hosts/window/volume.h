// The sound's volume: eleven levels and a mute, as the keys F8 to F10 change them.
#pragma once

#include <string>

namespace volume {

constexpr int Loudest = 10;
constexpr int Usual = 8;  // the speaker's own loudness

// One level down or up, within 0 to Loudest.
int Lower(int level);
int Raise(int level);
// What the speaker's wave is multiplied by: 1 at the usual level, 0 when muted or at 0.
// Loudness follows the square of the level, so that each step sounds about as large.
float Gain(int level, bool muted);
// For the title: "volumen 6 de 10", or "sin sonido".
std::string Describe(int level, bool muted);

}  // namespace volume
