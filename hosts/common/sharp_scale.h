// Scaling the screen onto a window or a canvas with every pixel the same size:
// where the picture sits in the window, and for each window column (or row)
// which screen pixel it shows and how much of the next one it mixes in.
#pragma once

#include <vector>

namespace sharp_scale {

struct Box {
    int left = 0, top = 0, width = 1, height = 1;
};

// Where the 640 × 480 picture goes in a window of that size: the largest 4:3 box, or
// with whole the largest whole multiple of 640 × 480 that fits (the 4:3 box when not
// even one does), centred.
Box Fit(int windowWidth, int windowHeight, bool whole);

// One window pixel along an axis: screen pixel source, mixed with the next one by
// weight 256ths (0: source alone).
struct Tap {
    int source = 0;
    int weight = 0;
};

// The taps of `to` window pixels showing `from` screen pixels. Smooth: as if scaled up
// by the next whole multiple at or above to / from and then smoothly down, so that every
// screen pixel covers the same width with at most one mixed pixel at each edge (none at
// a whole multiple). Not smooth: each window pixel shows the nearest screen pixel.
std::vector<Tap> Taps(int from, int to, bool smooth);

}  // namespace sharp_scale
