#include "sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace sharp_scale {

Box Fit(int ww, int wh, bool whole)
{
    Box box;
    int multiple = std::min(ww / 640, wh / 480);
    if (whole && multiple >= 1) {
        box.width = 640 * multiple;
        box.height = 480 * multiple;
    } else {
        box.width = std::max(1, std::min(ww, wh * 4 / 3));
        box.height = std::max(1, std::min(wh, ww * 3 / 4));
    }
    box.left = (ww - box.width) / 2;
    box.top = (wh - box.height) / 2;
    return box;
}

std::vector<Tap> Taps(int from, int to, bool smooth)
{
    std::vector<Tap> taps(std::size_t(std::max(0, to)));
    if (from <= 0) return taps;
    if (!smooth) {
        for (int d = 0; d < to; ++d)
            taps[std::size_t(d)].source = int((int64_t(d) * 2 + 1) * from / (int64_t(to) * 2));
        return taps;
    }
    const int multiple = std::max(1, (to + from - 1) / from);
    for (int d = 0; d < to; ++d) {
        // The window pixel's centre on the picture scaled up by the multiple, less half a
        // pixel: the two scaled-up pixels either side of it, and how far it is to the second.
        const double at = (d + 0.5) * double(from) * multiple / to - 0.5;
        int first = int(std::floor(at));
        double fraction = at - first;
        if (first < 0) first = 0, fraction = 0;
        const int source = std::min(from - 1, first / multiple);
        const int next = std::min(from - 1, (first + 1) / multiple);
        int weight = next == source ? 0 : int(std::lround(fraction * 256));
        Tap& tap = taps[std::size_t(d)];
        tap.source = weight == 256 ? next : source;
        tap.weight = weight == 256 ? 0 : weight;
    }
    return taps;
}

}  // namespace sharp_scale
