#include "window_icon.h"

#include <cstdint>

#include "graphics.h"

namespace {
constexpr int Side = 64;
constexpr uint8_t Pixels[Side * Side] = {
#include "window_icon.inc"
};
}  // namespace

void SetWindowIcon(SDL_Window* window)
{
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    for (int y = 0; y < Side; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < Side; ++x) row[x] = 0xFF000000u | DefaultPalette[Pixels[y * Side + x] & 15];
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
