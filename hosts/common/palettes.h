// The 16 colours as a host shows them: the 1994 colours, or a palette for a player
// who sees them with one kind of colour blindness, in which Mabo's ball colours and
// Bloquerama's block colours stay apart as that player sees them, and every colour
// keeps about the lightness it has in 1994, so that every screen reads as before.
// Only what the host shows changes: the screen keeps its colour numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace palettes {

// 1994's colours, and those for protanopia, deuteranopia and tritanopia.
enum class Vision { Usual, Protanopia, Deuteranopia, Tritanopia };
constexpr int VisionCount = 4;

// "1994", "protanopia", "deuteranopia", "tritanopia": the setting's names.
std::string Name(Vision vision);
std::optional<Vision> FromName(const std::string& name);

// Colour number to 0xRRGGBB in the palette for vision.
const uint32_t* Colours(Vision vision);

}  // namespace palettes
