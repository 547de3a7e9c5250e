#include "window_icon.h"

#include <SDL_syswm.h>

#include <cstdint>
#include <vector>

namespace {
// Each size's side, then its RGB pixels: 16, 32, 48, 64 and 128 pixels.
constexpr uint32_t Icons[] = {
#include "window_icon.inc"
};
constexpr int SdlSide = 64;  // the one SDL itself hands the window system

// The pixels of the icon of that side, or nullptr.
const uint32_t* IconOfSide(int side)
{
    for (std::size_t i = 0; i < std::size(Icons); i += 1 + std::size_t(Icons[i]) * Icons[i])
        if (int(Icons[i]) == side) return &Icons[i + 1];
    return nullptr;
}

// Every size at once, for window systems that pick the one they need (_NET_WM_ICON).
void SetEverySize(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    std::vector<unsigned long> property;
    for (std::size_t i = 0; i < std::size(Icons); i += 1 + std::size_t(Icons[i]) * Icons[i]) {
        const uint32_t side = Icons[i];
        property.push_back(side);
        property.push_back(side);
        for (uint32_t p = 0; p < side * side; ++p) property.push_back(0xFF000000ul | Icons[i + 1 + p]);
    }
    Display* display = info.info.x11.display;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()), int(property.size()));
    XFlush(display);
#else
    (void)window;
#endif
}
}  // namespace

void SetWindowIcon(SDL_Window* window)
{
    const uint32_t* pixels = IconOfSide(SdlSide);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, SdlSide, SdlSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon || !pixels) return;
    for (int y = 0; y < SdlSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < SdlSide; ++x) row[x] = 0xFF000000u | pixels[y * SdlSide + x];
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    SetEverySize(window);
}
