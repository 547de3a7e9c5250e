#include "window_surface.h"

void WindowSurface::SetScaling(window_settings::Scaling scaling)
{
    scaled_.SetWholeMultiples(scaling == window_settings::Scaling::Whole);
}

void WindowSurface::SetColours(palettes::Vision vision)
{
    if (vision == vision_) return;
    vision_ = vision;
    format_ = nullptr;  // mapped again at the next frame
}

void WindowSurface::Show(SDL_Window* window, const frame::Picture& picture, const std::vector<ChangedSpan>& changed,
                         bool everything)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    // Mixing byte by byte needs four bytes a pixel with a byte a colour, as window systems give.
    if (surface->format->BytesPerPixel != 4) return;
    if (surface->format != format_) {
        format_ = surface->format;
        const uint32_t* palette = palettes::Colours(vision_);
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = SDL_MapRGB(format_, Uint8(palette[i] >> 16), Uint8(palette[i] >> 8), Uint8(palette[i]));
        scaled_.SetColours(colours);
    }
    SDL_LockSurface(surface);
    const auto& rects = scaled_.Update(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                                       surface->pitch, picture, changed, everything);
    SDL_UnlockSurface(surface);
    if (rects.empty()) return;
    if (rects.size() == 1 && rects[0].width == surface->w && rects[0].height == surface->h) {
        SDL_UpdateWindowSurface(window);
        return;
    }
    rects_.clear();
    for (const auto& r : rects) rects_.push_back({r.x, r.y, r.width, r.height});
    SDL_UpdateWindowSurfaceRects(window, rects_.data(), int(rects_.size()));
}
