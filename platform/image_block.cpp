/*
 * Copies rectangles of the screen into memory blocks and back, splitting each pixel's colour into
 * one bit in each of four planes and rebuilding it from them. The caller sizes the block with
 * imagesize, getimage fills it, and putimage takes the dimensions from the block's own header.
 */
#include <algorithm>
#include <cstdlib>

#include "draw_cost.h"
#include "graphics.h"
#include "screen_state.h"

// Block layout: width − 1 and height − 1 as 16-bit little-endian values,
// then each row as four planes (bit 0 of the colour first), eight pixels a
// byte with the leftmost in bit 7, then two spare bytes.
namespace {
unsigned RowBytes(int width) { return unsigned((width - 1) / 8 + 1); }
}  // namespace

unsigned imagesize(int x1, int y1, int x2, int y2)
{
    // The 6 is four header bytes and two spare ones. An area 10 wide and 1 high gives 9 / 8 + 1 =
    // 2 bytes a plane, so 6 + 4 × 1 × 2 = 14.
    return 6u + 4u * unsigned(std::abs(y2 - y1) + 1) * unsigned(std::abs(x2 - x1) / 8 + 1);
}

void getimage(int x1, int y1, int x2, int y2, void* block)
{
    int left = std::min(x1, x2), top = std::min(y1, y2);
    int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
    auto* out = static_cast<uint8_t*>(block);
    out[0] = uint8_t(width - 1);
    out[1] = uint8_t((width - 1) >> 8);
    out[2] = uint8_t(height - 1);
    out[3] = uint8_t((height - 1) >> 8);
    unsigned rowBytes = RowBytes(width);
    uint8_t* p = out + 4;
    drawcost::Call();
    for (int r = 0; r < height; ++r) {
        drawcost::BlockRow(left, width);
        for (int plane = 0; plane < 4; ++plane) {
            for (unsigned b = 0; b < rowBytes; ++b) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    int col = int(b) * 8 + bit;
                    // Bits past the right edge stay 0 in a row's last byte.
                    if (col >= width) break;
                    int x = left + col, y = top + r;
                    // Pixels off the screen are stored as colour 0.
                    int c = screen::OnScreen(x, y) ? screen::pixels[y][x] : 0;
                    if (c & (1 << plane)) byte |= uint8_t(0x80 >> bit);
                }
                *p++ = byte;
            }
        }
    }
    p[0] = p[1] = 0;
}

void putimage(int x, int y, const void* block, int /*op*/)
{
    auto* in = static_cast<const uint8_t*>(block);
    int width = (in[0] | in[1] << 8) + 1;
    int height = (in[2] | in[3] << 8) + 1;
    drawcost::Call();
    // A block crossing the left, top or right edge is not drawn at all; one crossing the bottom is
    // cut off by the row loop.
    if (x < 0 || y < 0 || x + width > ScreenWidth) return;
    unsigned rowBytes = RowBytes(width);
    const uint8_t* row = in + 4;
    for (int r = 0; r < height && y + r < ScreenHeight; ++r, row += 4 * rowBytes) {
        for (int col = 0; col < width; ++col) {
            int c = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (row[plane * rowBytes + unsigned(col / 8)] & (0x80 >> (col % 8))) c |= 1 << plane;
            screen::pixels[y + r][x + col] = uint8_t(c);
        }
        screen::changed[y + r].Add(x, x + width - 1);
        drawcost::BlockRow(x, width);
    }
}
