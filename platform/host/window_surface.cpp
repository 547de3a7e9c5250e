#include "window_surface.h"

#include <algorithm>
#include <cstring>

#include "sharp_scale.h"

namespace {
constexpr int Tile = 16;
}

namespace {
// c0 and c1 mixed, c1 by weight 256ths, each byte of the pixel on its own.
inline uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t evenBytes = ((c0 & 0x00FF00FFu) * keep + (c1 & 0x00FF00FFu) * weight) >> 8;
    const uint32_t oddBytes = ((c0 >> 8 & 0x00FF00FFu) * keep + (c1 >> 8 & 0x00FF00FFu) * weight) >> 8;
    return (evenBytes & 0x00FF00FFu) | (oddBytes & 0x00FF00FFu) << 8;
}

// For each screen position 0 … from: the first window pixel whose taps reach it (first)
// and the first whose own pixel lies at or past it (past).
void Reaches(const std::vector<sharp_scale::Tap>& taps, int from, std::vector<int>& first, std::vector<int>& past)
{
    first.resize(std::size_t(from) + 1);
    past.resize(std::size_t(from) + 1);
    const std::size_t to = taps.size();
    std::size_t reaching = 0, beyond = 0;
    for (int x = 0; x <= from; ++x) {
        while (reaching < to && taps[reaching].source + (taps[reaching].weight ? 1 : 0) < x) ++reaching;
        while (beyond < to && taps[beyond].source < x) ++beyond;
        first[std::size_t(x)] = int(reaching);
        past[std::size_t(x)] = int(beyond);
    }
}
}  // namespace

void WindowSurface::SetScaling(window_settings::Scaling scaling)
{
    if (scaling == scaling_) return;
    scaling_ = scaling;
    windowWidth_ = 0;  // laid out again at the next frame
}

void WindowSurface::Layout(int ww, int wh, int sw, int sh)
{
    windowWidth_ = ww;
    windowHeight_ = wh;
    sourceWidth_ = sw;
    sourceHeight_ = sh;
    const bool whole = scaling_ == window_settings::Scaling::Whole;
    const sharp_scale::Box box = sharp_scale::Fit(ww, wh, whole);
    left_ = box.left;
    top_ = box.top;
    width_ = box.width;
    height_ = box.height;
    columns_ = sharp_scale::Taps(sw, width_, !whole);
    rows_ = sharp_scale::Taps(sh, height_, !whole);
    Reaches(columns_, sw, firstColumn_, pastColumn_);
    Reaches(rows_, sh, firstRow_, pastRow_);
    last_.clear();
}

void WindowSurface::Draw(SDL_Surface* surface, const frame::Picture& picture, int dy0, int dy1, int dx0, int dx1)
{
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const std::size_t width = std::size_t(sourceWidth_);
    for (int dy = dy0; dy < dy1; ++dy) {
        const sharp_scale::Tap row = rows_[std::size_t(dy)];
        const uint8_t* above = &picture.pixels[std::size_t(row.source) * width];
        const uint8_t* below = row.weight ? above + width : above;
        auto* out = reinterpret_cast<uint32_t*>(base + std::size_t(top_ + dy) * std::size_t(surface->pitch)) + left_;
        for (int dx = dx0; dx < dx1; ++dx) {
            const sharp_scale::Tap column = columns_[std::size_t(dx)];
            const std::size_t x = std::size_t(column.source), next = x + (column.weight ? 1 : 0);
            uint32_t top = colours_[above[x] & 15];
            if (column.weight) top = Mix(top, colours_[above[next] & 15], uint32_t(column.weight));
            if (row.weight) {
                uint32_t bottom = colours_[below[x] & 15];
                if (column.weight) bottom = Mix(bottom, colours_[below[next] & 15], uint32_t(column.weight));
                top = Mix(top, bottom, uint32_t(row.weight));
            }
            out[dx] = top;
        }
    }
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
    // Mixing byte by byte needs four bytes a pixel with a byte a colour, as window systems give.
    if (surface->format->BytesPerPixel != 4) return;

    // The window pixels that show screen pixels [x0, x1) of row y, and their neighbours' mixed edges.
    auto draw = [&](int y, int x0, int x1) {
        Draw(surface, picture, firstRow_[std::size_t(y)], pastRow_[std::size_t(y) + 1], firstColumn_[std::size_t(x0)],
             pastColumn_[std::size_t(x1)]);
    };

    SDL_LockSurface(surface);
    if (everything) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(format_, 0, 0, 0));
        Draw(surface, picture, 0, height_, 0, width_);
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
        int dx0 = firstColumn_[std::size_t(x0)], dx1 = pastColumn_[std::size_t(x1)];
        int dy0 = firstRow_[std::size_t(y0)], dy1 = pastRow_[std::size_t(y1)];
        rects_.push_back({left_ + dx0, top_ + dy0, dx1 - dx0, dy1 - dy0});
    }
    SDL_UpdateWindowSurfaceRects(window, rects_.data(), int(rects_.size()));
}

void WindowSurface::ToScreen(int wx, int wy, int& x, int& y) const
{
    x = std::clamp(int(int64_t(wx - left_) * 640 / width_), 0, 639);
    y = std::clamp(int(int64_t(wy - top_) * 480 / height_), 0, 479);
}
