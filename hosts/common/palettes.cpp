#include "palettes.h"

#include "graphics.h"

namespace palettes {

namespace {
const char* const Names[VisionCount] = {"1994", "protanopia", "deuteranopia", "tritanopia"};

// Each moves the colours that the player's vision confuses (the balls' and blocks'),
// keeping black, white, dark grey and light magenta, and each colour's lightness near its own.
constexpr uint32_t ForProtanopia[16] = {
    0x000000, 0x100062, 0x00AA00, 0x00AEDB, 0x8E0018, 0xAA18B6, 0xAA590C, 0x8E9692,
    0x555555, 0x5555FF, 0x78D399, 0x00CFFB, 0xFF4444, 0xFF55FF, 0xFFFF3C, 0xFFFFFF,
};
constexpr uint32_t ForDeuteranopia[16] = {
    0x000000, 0x00009E, 0x00B208, 0x00B6E7, 0x7E4858, 0xAA0CAA, 0x8E4500, 0x96A6A2,
    0x555555, 0x5455FF, 0x60D375, 0x00E3FF, 0xBB4944, 0xFF55FF, 0xFFFF00, 0xFFFFFF,
};
constexpr uint32_t ForTritanopia[16] = {
    0x000000, 0x0000AA, 0x648624, 0x00AEAF, 0xAA0000, 0xA60CAA, 0xD2711C, 0xA6A2A6,
    0x555555, 0x5555FF, 0x38FF4C, 0xADBBFF, 0xFF5555, 0xFF55FF, 0xEBD330, 0xFFFFFF,
};
}  // namespace

std::string Name(Vision vision) { return Names[int(vision)]; }

std::optional<Vision> FromName(const std::string& name)
{
    for (int i = 0; i < VisionCount; ++i)
        if (name == Names[i]) return Vision(i);
    return std::nullopt;
}

const uint32_t* Colours(Vision vision)
{
    switch (vision) {
    case Vision::Protanopia: return ForProtanopia;
    case Vision::Deuteranopia: return ForDeuteranopia;
    case Vision::Tritanopia: return ForTritanopia;
    case Vision::Usual: break;
    }
    return DefaultPalette;
}

}  // namespace palettes
