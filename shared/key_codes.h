// The codes ReadKey gives for the keys that type no letter, as the games
// and the hosts name them.
#pragma once

#include <cstdint>

namespace keys {

constexpr uint8_t CtrlBreak = 3;  // Ctrl+C, and Ctrl+Break
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t Enter = 13;
constexpr uint8_t Esc = 27;
constexpr uint8_t Space = 32;

}  // namespace keys
