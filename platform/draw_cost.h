// What drawing costs in emulated time: an 80486DX2 at 66 MHz with a local-bus
// VGA card in the 640 × 480 16-colour planar mode (docs/DRAWING_COST.md gives
// the reasoning for each figure). Every drawing operation charges through
// here while it draws, so a long drawing spreads over frames and shows partly
// done, as the screen of the time did.
#pragma once

#include <cstdint>

namespace drawcost {

// The figures, in emulated nanoseconds.
constexpr uint64_t CallNanos = 4000;        // entering an operation: arguments, clipping, the card's registers
constexpr uint64_t RowNanos = 500;          // each row a solid run or a block touches: its address, the loop
constexpr uint64_t PlaneRowNanos = 300;     // each plane of a block's row: the out that selects the plane
constexpr uint64_t ByteNanos = 100;         // a byte of video memory written whole, or read
constexpr uint64_t EdgeByteNanos = 500;     // a partly covered byte: bit mask out, latch read, write
constexpr uint64_t PixelNanos = 600;        // a pixel plotted by a line, circle, arc or bitmap glyph
constexpr uint64_t GlyphNanos = 2000;       // finding and placing one character
constexpr uint64_t SegmentNanos = 1500;     // one stroke of a stroked character: scaling and the line's set-up
constexpr uint64_t TestedNanos = 500;       // a pixel flood fill reads back through the driver
constexpr uint64_t FillSpanNanos = 1500;    // a span flood fill has found: pushing and popping its seeds
constexpr int PointerRows = 16;             // the pointer's 16 rows, three bytes wide at most
constexpr int PointerRowBytes = 3;

// Charges nanos now (whole microseconds through pacing::Charge, the rest owed).
void Charge(uint64_t nanos);

// An operation's entry.
void Call();
// n pixels plotted one at a time.
void Pixels(uint64_t n);
// A solid run x1..x2 (x1 <= x2, on screen) of one row, written byte by byte
// with its partly covered edge bytes.
void Run(int x1, int x2);
// A row of an image block of width pixels at x read or written, four planes.
void BlockRow(int x, int width);
// n characters of text found and placed.
void Glyphs(uint64_t n);
// One stroke of a stroked character (its pixels come through Pixels).
void Segment();
// What a flood fill has done since its last span: tested pixels read back,
// then one span found and filled (x1..x2).
void FillSpan(uint64_t tested, int x1, int x2);
// The mouse driver drawing its pointer (saving what is under it) or taking it away.
void Pointer(bool drawn);

}  // namespace drawcost
