// The data tool's drawing kit: the small strokes the installed pictures are
// made of, on top of the graphics layer.
#pragma once

namespace art {

// 4 × 4 ordered dither thresholds, 0..15.
inline constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Ordered dither between two colours at (x, y): level 0 all a, 16 all b.
inline int Dither(int x, int y, int level, int a, int b) { return bayer[y & 3][x & 3] < level ? b : a; }

void Fill(int x1, int y1, int x2, int y2, int colour);
void HLine(int x1, int x2, int y, int colour);
void VLine(int x, int y1, int y2, int colour);
// A frame edge of the given width, rings inwards: light top and left, dark bottom and right.
void Bevel(int x1, int y1, int x2, int y2, int width, int light, int dark);

}  // namespace art
