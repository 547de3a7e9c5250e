// The fractal that grows behind the menu: an iterated function system of up
// to 21 affine maps, plotted through polar coordinates.
#pragma once

#include <array>
#include <cstdint>

constexpr int FractalRows = 21;
constexpr int FractalFileBytes = 882;

// One map (x, y) → (a·x + b·y + e, c·x + d·y + f), taken with probability p.
struct FractalMap {
    double a, b, c, d, e, f, p;
};

void LoadFractalTable();
void RestartFractal();
void PlotFractalPoint();

// The pieces of a step, for tests.
void SetFractalTable(const std::array<FractalMap, FractalRows>& table);
// The row (1 to 21) chosen by the draw r (0 to 65534).
uint8_t ChooseFractalRow(int32_t r);
// The colour of a point at height y.
int16_t FractalColour(double y);
