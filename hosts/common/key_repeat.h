// How a held key repeats, as the keyboard of the time repeated it: the hosts'
// own held keys (a controller's direction, a key on a touch screen) alike.
#pragma once

#include <cstdint>

namespace keys {

// The first repeat after this long, then one this often.
constexpr uint64_t RepeatDelayMicros = 500000;
constexpr uint64_t RepeatEveryMicros = 33333;

}  // namespace keys
