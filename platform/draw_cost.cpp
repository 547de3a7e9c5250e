#include "draw_cost.h"

#include "machine.h"
#include "pacing.h"

namespace {
uint64_t charged = 0;
}  // namespace

namespace machine {
uint64_t DrawingNanos() { return charged; }
}  // namespace machine

namespace drawcost {

void Charge(uint64_t nanos)
{
    charged += nanos;
    pacing::ChargeNanos(nanos);
}

void Call() { Charge(CallNanos); }

void Pixels(uint64_t n) { Charge(n * PixelNanos); }

namespace {
// The bytes x1..x2 spans, the edge bytes among them counted apart: a run that
// starts or ends inside a byte needs that byte masked.
uint64_t RunNanos(int x1, int x2)
{
    int first = x1 / 8, last = x2 / 8;
    int bytes = last - first + 1;
    int edges = 0;
    if (x1 % 8 != 0) ++edges;
    if (x2 % 8 != 7 && (last != first || edges == 0)) ++edges;
    return RowNanos + uint64_t(bytes - edges) * ByteNanos + uint64_t(edges) * EdgeByteNanos;
}
}  // namespace

void Run(int x1, int x2) { Charge(RunNanos(x1, x2)); }

void BlockRow(int x, int width)
{
    // Each plane: select it, then the row's bytes; a block that does not start
    // on a byte boundary is shifted into place, its two edge bytes masked.
    int first = x / 8, last = (x + width - 1) / 8;
    uint64_t bytes = uint64_t(last - first + 1);
    uint64_t edges = (x % 8 != 0 || width % 8 != 0) ? (bytes > 1 ? 2 : 1) : 0;
    Charge(RowNanos + 4 * (PlaneRowNanos + (bytes - edges) * ByteNanos + edges * EdgeByteNanos));
}

void Glyphs(uint64_t n) { Charge(n * GlyphNanos); }

void Segment() { Charge(SegmentNanos); }

void FillSpan(uint64_t tested, int x1, int x2) { Charge(tested * TestedNanos + FillSpanNanos + RunNanos(x1, x2)); }

void Pointer(bool drawn)
{
    // Drawing saves the 16 × 3 bytes under the pointer in every plane, then
    // masks the pointer's shape in (read and write each byte); taking it away
    // writes the saved bytes back.
    constexpr uint64_t PlaneRows = 4 * PointerRows;
    constexpr uint64_t Saved = PlaneRows * (PlaneRowNanos + PointerRowBytes * ByteNanos);
    constexpr uint64_t Masked = PlaneRows * (PlaneRowNanos + PointerRowBytes * 2 * ByteNanos);
    Charge(CallNanos + (drawn ? Saved + Masked : Saved));
}

}  // namespace drawcost
