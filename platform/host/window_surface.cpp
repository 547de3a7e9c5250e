#include "window_surface.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int Tile = 16;
}

void WindowSurface::Layout(int ww, int wh, int sw, int sh)
{
    windowWidth_ = ww;
    windowHeight_ = wh;
    sourceWidth_ = sw;
    sourceHeight_ = sh;
    // The picture fills the window as far as 4:3 allows.
    width_ = std::max(1, std::min(ww, wh * 4 / 3));
    height_ = std::max(1, std::min(wh, ww * 3 / 4));
    left_ = (ww - width_) / 2;
    top_ = (wh - height_) / 2;
    sourceColumn_.resize(std::size_t(width_));
    for (int x = 0; x < width_; ++x) sourceColumn_[std::size_t(x)] = int(int64_t(x) * sw / width_);
    // The first window column and row whose source is each source column and row (and one past the end).
    firstColumn_.resize(std::size_t(sw) + 1);
    firstRow_.resize(std::size_t(sh) + 1);
    for (int x = 0; x <= sw; ++x) firstColumn_[std::size_t(x)] = int((int64_t(x) * width_ + sw - 1) / sw);
    for (int y = 0; y <= sh; ++y) firstRow_[std::size_t(y)] = int((int64_t(y) * height_ + sh - 1) / sh);
    last_.clear();
}

void WindowSurface::Show(SDL_Window* window, const frame::Picture& picture, const std::vector<ChangedSpan>& changed,
                         bool everything)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    if (surface->format != format_) {
        format_ = surface->format;
        for (int i = 0; i < 16; ++i)
            colours_[i] = SDL_MapRGB(format_, Uint8(DefaultPalette[i] >> 16), Uint8(DefaultPalette[i] >> 8),
                                     Uint8(DefaultPalette[i]));
        everything = true;
    }
    if (surface->w != windowWidth_ || surface->h != windowHeight_ || picture.width != sourceWidth_ ||
        picture.height != sourceHeight_) {
        Layout(surface->w, surface->h, picture.width, picture.height);
        everything = true;
    }
    if (last_.size() != picture.pixels.size()) everything = true;
    if (surface->format->BytesPerPixel != 4) return;

    auto* base = static_cast<uint8_t*>(surface->pixels);
    // Source pixels [x0, x1) of row y, scaled onto the window.
    auto draw = [&](int y, int x0, int x1) {
        const uint8_t* in = &picture.pixels[std::size_t(y) * std::size_t(sourceWidth_)];
        for (int dy = firstRow_[std::size_t(y)]; dy < firstRow_[std::size_t(y) + 1]; ++dy) {
            auto* out = reinterpret_cast<uint32_t*>(base + std::size_t(top_ + dy) * std::size_t(surface->pitch)) + left_;
            for (int dx = firstColumn_[std::size_t(x0)]; dx < firstColumn_[std::size_t(x1)]; ++dx)
                out[dx] = colours_[in[sourceColumn_[std::size_t(dx)]] & 15];
        }
    };

    SDL_LockSurface(surface);
    if (everything) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(format_, 0, 0, 0));
        for (int y = 0; y < sourceHeight_; ++y) draw(y, 0, sourceWidth_);
        SDL_UnlockSurface(surface);
        last_ = picture.pixels;
        SDL_UpdateWindowSurface(window);
        return;
    }

    // What differs from the last frame, eight pixels at a time in the rows drawn on,
    // is drawn, and the 16 × 16 tiles it falls in are sent.
    const int tilesAcross = (sourceWidth_ + Tile - 1) / Tile, tilesDown = (sourceHeight_ + Tile - 1) / Tile;
    dirty_.assign(std::size_t(tilesAcross * tilesDown), 0);
    bool any = false;
    const std::size_t rowBytes = std::size_t(sourceWidth_);
    for (int y = 0; y < sourceHeight_; ++y) {
        const ChangedSpan& span = changed[std::size_t(y)];
        if (span.left > span.right) continue;
        const uint8_t* now = &picture.pixels[std::size_t(y) * rowBytes];
        uint8_t* was = &last_[std::size_t(y) * rowBytes];
        char* flags = &dirty_[std::size_t((y / Tile) * tilesAcross)];
        for (std::size_t x = std::size_t(span.left) / 8 * 8; x <= std::size_t(span.right) && x + 8 <= rowBytes; x += 8) {
            uint64_t a, b;
            std::memcpy(&a, now + x, 8);
            std::memcpy(&b, was + x, 8);
            if (a == b) continue;
            draw(y, int(x), int(x + 8));
            std::memcpy(was + x, now + x, 8);
            flags[x / Tile] = 1;
            any = true;
        }
    }
    SDL_UnlockSurface(surface);
    if (!any) return;

    // Each band of tiles goes to the window as one rectangle from its first changed tile
    // to its last: the fractal's scattered points would otherwise make a request each.
    rects_.clear();
    for (int ty = 0; ty < tilesDown; ++ty) {
        int first = -1, last = -1;
        for (int tx = 0; tx < tilesAcross; ++tx)
            if (dirty_[std::size_t(ty * tilesAcross + tx)]) {
                if (first < 0) first = tx;
                last = tx;
            }
        if (first < 0) continue;
        int x0 = first * Tile, x1 = std::min((last + 1) * Tile, sourceWidth_);
        int y0 = ty * Tile, y1 = std::min(y0 + Tile, sourceHeight_);
        int dx0 = firstColumn_[std::size_t(x0)], dx1 = firstColumn_[std::size_t(x1)];
        int dy0 = firstRow_[std::size_t(y0)], dy1 = firstRow_[std::size_t(y1)];
        rects_.push_back({left_ + dx0, top_ + dy0, dx1 - dx0, dy1 - dy0});
    }
    SDL_UpdateWindowSurfaceRects(window, rects_.data(), int(rects_.size()));
}

void WindowSurface::ToScreen(int wx, int wy, int& x, int& y) const
{
    x = std::clamp(int(int64_t(wx - left_) * 640 / width_), 0, 639);
    y = std::clamp(int(int64_t(wy - top_) * 480 / height_), 0, 479);
}
