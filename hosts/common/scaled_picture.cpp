/*
 * Scales a palette picture into a 32-bit buffer, redrawing little from one frame to the next.
 * Layout works out tables from buffer pixels to source pixels and back, valid for one buffer size,
 * source size and setting; the setters only mark them stale, and Update rebuilds them before
 * drawing. Update then compares the picture with last_, the copy of what the buffer shows, and has
 * Draw redo the parts that differ. The caller must therefore keep the buffer's contents between
 * calls, or ask for everything.
 */
#include "scaled_picture.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int Tile = 16;

// c0 and c1 mixed, c1 by weight 256ths, each byte of the pixel on its own.
inline uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t weight)
{
    // Two bytes are mixed in one multiplication, each with 16 bits of room. The weights add up to
    // 256, so a sum reaches at most 255 × 256 = 65,280 and never carries into its neighbour, and
    // equal colours come out unchanged. Bytes 0 and 200 at weight 64 give 200 × 64 / 256 = 50.
    const uint32_t keep = 256 - weight;
    const uint32_t evenBytes = ((c0 & 0x00FF00FFu) * keep + (c1 & 0x00FF00FFu) * weight) >> 8;
    const uint32_t oddBytes = ((c0 >> 8 & 0x00FF00FFu) * keep + (c1 >> 8 & 0x00FF00FFu) * weight) >> 8;
    return (evenBytes & 0x00FF00FFu) | (oddBytes & 0x00FF00FFu) << 8;
}

// For each source position 0 … from: the first buffer pixel whose taps reach it (first)
// and the first whose own pixel lies at or past it (past).
void Reaches(const std::vector<sharp_scale::Tap>& taps, int from, std::vector<int>& first, std::vector<int>& past)
{
    first.resize(std::size_t(from) + 1);
    past.resize(std::size_t(from) + 1);
    const std::size_t to = taps.size();
    // Sources never decrease along the taps, so both indexes only move forward and one pass serves
    // all positions. Four source pixels smoothly on six have sources 0, 0, 1, 2, 2, 3, the second
    // and fifth mixing in the next. A change of source pixel 1 then redraws from first[1] = 1 up
    // to, not including, past[2] = 3. The extra entry at from closes the range of the last pixel.
    std::size_t reaching = 0, beyond = 0;
    for (int x = 0; x <= from; ++x) {
        while (reaching < to && taps[reaching].source + (taps[reaching].weight ? 1 : 0) < x) ++reaching;
        while (beyond < to && taps[beyond].source < x) ++beyond;
        first[std::size_t(x)] = int(reaching);
        past[std::size_t(x)] = int(beyond);
    }
}
}  // namespace

void ScaledPicture::SetColours(const uint32_t colours[16])
{
    // Setting the same colours again must not cost a full redraw.
    if (std::equal(colours, colours + 16, colours_)) return;
    std::copy(colours, colours + 16, colours_);
    stale_ = true;
}

void ScaledPicture::SetWholeMultiples(bool whole)
{
    if (whole == whole_) return;
    whole_ = whole;
    stale_ = true;
}

void ScaledPicture::Layout(int width, int height, int sw, int sh)
{
    bufferWidth_ = width;
    bufferHeight_ = height;
    sourceWidth_ = sw;
    sourceHeight_ = sh;
    box_ = sharp_scale::Fit(width, height, whole_);
    // Whole multiples need no mixing, so the taps are smooth only when the picture fills the
    // buffer.
    columns_ = sharp_scale::Taps(sw, box_.width, !whole_);
    rows_ = sharp_scale::Taps(sh, box_.height, !whole_);
    Reaches(columns_, sw, firstColumn_, pastColumn_);
    Reaches(rows_, sh, firstRow_, pastRow_);
}

void ScaledPicture::Draw(uint32_t* pixels, int pitch, const frame::Picture& picture, int dy0, int dy1, int dx0,
                         int dx1) const
{
    auto* base = reinterpret_cast<uint8_t*>(pixels);
    const std::size_t width = std::size_t(sourceWidth_);
    for (int dy = dy0; dy < dy1; ++dy) {
        const sharp_scale::Tap row = rows_[std::size_t(dy)];
        const uint8_t* above = &picture.pixels[std::size_t(row.source) * width];
        // A tap has a weight only when a different next pixel exists, so the row below, like the
        // next column, is inside the picture. Without a weight it is not read.
        const uint8_t* below = row.weight ? above + width : above;
        // pitch counts bytes and may exceed the width's worth of pixels, so rows are found by byte
        // address.
        auto* out = reinterpret_cast<uint32_t*>(base + std::size_t(box_.top + dy) * std::size_t(pitch)) + box_.left;
        for (int dx = dx0; dx < dx1; ++dx) {
            const sharp_scale::Tap column = columns_[std::size_t(dx)];
            const std::size_t x = std::size_t(column.source), next = x + (column.weight ? 1 : 0);
            // The mask keeps the index within the 16 colours whatever the pixel byte holds.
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

const std::vector<ScaledPicture::Rect>& ScaledPicture::Update(uint32_t* pixels, int width, int height, int pitch,
                                                              const frame::Picture& picture,
                                                              const std::vector<ChangedSpan>& changed, bool everything)
{
    // The list returned is this member, so it holds only until the next call.
    rects_.clear();
    if (width <= 0 || height <= 0 || picture.pixels.empty()) return rects_;
    if (stale_ || width != bufferWidth_ || height != bufferHeight_ || picture.width != sourceWidth_ ||
        picture.height != sourceHeight_) {
        Layout(width, height, picture.width, picture.height);
        stale_ = false;
        everything = true;
    }
    if (last_.size() != picture.pixels.size()) everything = true;

    if (everything) {
        auto* base = reinterpret_cast<uint8_t*>(pixels);
        // The whole buffer is cleared first because Draw touches only the box, and old pixels
        // would stay in the borders.
        for (int y = 0; y < height; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(base + std::size_t(y) * std::size_t(pitch)), width, colours_[0]);
        Draw(pixels, pitch, picture, 0, box_.height, 0, box_.width);
        last_ = picture.pixels;
        rects_.push_back({0, 0, width, height});
        return rects_;
    }

    // What differs from the last frame, eight pixels at a time in the rows drawn on,
    // is drawn, with the window pixels whose mixed edges reach it, and the 16 × 16 tiles
    // it falls in are named.
    const int tilesAcross = (sourceWidth_ + Tile - 1) / Tile, tilesDown = (sourceHeight_ + Tile - 1) / Tile;
    dirty_.assign(std::size_t(tilesAcross * tilesDown), 0);
    bool any = false;
    const std::size_t rowBytes = std::size_t(sourceWidth_);
    for (int y = 0; y < sourceHeight_; ++y) {
        // changed needs an entry for every source row; right is included in the span, and left
        // greater than right marks a row not drawn on.
        const ChangedSpan& span = changed[std::size_t(y)];
        if (span.left > span.right) continue;
        const uint8_t* now = &picture.pixels[std::size_t(y) * rowBytes];
        uint8_t* was = &last_[std::size_t(y) * rowBytes];
        char* flags = &dirty_[std::size_t((y / Tile) * tilesAcross)];
        // Starts at the block of eight holding span.left (13 gives 8); the second test keeps the
        // eight-byte reads within the row.
        for (std::size_t x = std::size_t(span.left) / 8 * 8; x <= std::size_t(span.right) && x + 8 <= rowBytes; x += 8) {
            uint64_t a, b;
            std::memcpy(&a, now + x, 8);
            std::memcpy(&b, was + x, 8);
            if (a == b) continue;
            // Draw reads picture, not last_, so a buffer pixel mixing two changed source pixels
            // gets both new values, whichever is found first.
            Draw(pixels, pitch, picture, firstRow_[std::size_t(y)], pastRow_[std::size_t(y) + 1],
                 firstColumn_[x], pastColumn_[x + 8]);
            // Only blocks just drawn are copied, so last_ keeps matching what the buffer shows.
            std::memcpy(was + x, now + x, 8);
            flags[x / Tile] = 1;
            any = true;
        }
    }
    if (!any) return rects_;

    // Each band of tiles is one rectangle from its first changed tile to its last: the
    // fractal's scattered points would otherwise make a rectangle each.
    for (int ty = 0; ty < tilesDown; ++ty) {
        int first = -1, last = -1;
        for (int tx = 0; tx < tilesAcross; ++tx)
            if (dirty_[std::size_t(ty * tilesAcross + tx)]) {
                if (first < 0) first = tx;
                last = tx;
            }
        if (first < 0) continue;
        // Changed tiles 2 and 5 give columns 32 to 96, the unchanged ones between included. A last
        // tile cut short by the picture's edge is clipped.
        int x0 = first * Tile, x1 = std::min((last + 1) * Tile, sourceWidth_);
        int y0 = ty * Tile, y1 = std::min(y0 + Tile, sourceHeight_);
        // The same tables as for drawing, so the rectangle takes in the mixed edge pixels too.
        int dx0 = firstColumn_[std::size_t(x0)], dx1 = pastColumn_[std::size_t(x1)];
        int dy0 = firstRow_[std::size_t(y0)], dy1 = pastRow_[std::size_t(y1)];
        rects_.push_back({box_.left + dx0, box_.top + dy0, dx1 - dx0, dy1 - dy0});
    }
    return rects_;
}

void ScaledPicture::ToScreen(int bx, int by, int& x, int& y) const
{
    // A position in the borders lands on the nearest edge of the screen: left of the box the
    // result is negative and becomes 0.
    x = std::clamp(int(int64_t(bx - box_.left) * 640 / std::max(1, box_.width)), 0, 639);
    y = std::clamp(int(int64_t(by - box_.top) * 480 / std::max(1, box_.height)), 0, 479);
}
