#include <cmath>

#include "console.h"
#include "fractal.h"
#include "graphics.h"
#include "text_table.h"

namespace {

constexpr int SilentSteps = 100;
// π as the nearest 6-byte real (3.14159265358830…): exponent 82h, fraction
// 313798599201 / 2^39, exact in a double.
constexpr double Pi = 2.0 * (1.0 + 313798599201.0 / 549755813888.0);

std::array<FractalMap, FractalRows> fractalTable{};
double pointX = 0.0;
double pointY = 0.0;
double xBefore = 0.0;
int16_t silentSteps = 0;
int16_t lastColour = 0;

void PlotPoint()
{
    lastColour = FractalColour(pointY);
    double theta = Pi / 2 - Pi * pointX / 14;
    double radiusX = 22 * (pointY + 9);
    double radiusY = 20 * (pointY + 9);
    double screenX = 320 + radiusX * std::cos(theta);
    double screenY = 400 - radiusY * std::sin(theta);
    // Points far off the screen are clipped here, before they could overflow an integer.
    if (!(std::fabs(screenX) < 4096 && std::fabs(screenY) < 4096)) return;
    int32_t X = Round(radiusX * std::cos(theta));
    int32_t Y = Round(radiusY * std::sin(theta));
    putpixel(320 + X, 400 - Y, lastColour);
}

}  // namespace

void LoadFractalTable()
{
    uint8_t record[FractalFileBytes];
    File f;
    Assign(f, FileName(3));
    Reset(f, FractalFileBytes);
    BlockRead(f, record, 1);
    Close(f);
    for (int k = 0; k < FractalRows; ++k) {
        const uint8_t* row = record + 42 * k;
        FractalMap& m = fractalTable[k];
        double* values[7] = {&m.a, &m.b, &m.c, &m.d, &m.e, &m.f, &m.p};
        for (int v = 0; v < 7; ++v) *values[v] = Real6ToDouble(row + 6 * v);
    }
}

void SetFractalTable(const std::array<FractalMap, FractalRows>& table) { fractalTable = table; }

void RestartFractal()
{
    pointX = 0.0;
    pointY = 0.0;
    silentSteps = 0;
}

// The first row whose rounded cumulative bound exceeds r; never past the last
// row, even when the p values add up to less than 1.
uint8_t ChooseFractalRow(int32_t r)
{
    uint8_t k = 0;
    double sum = 0.0;
    int32_t bound;
    do {
        ++k;
        sum += fractalTable[k - 1].p;
        bound = Round(sum * 65535);
    } while (!(bound > r) && k < FractalRows);
    return k;
}

int16_t FractalColour(double y) { return std::fabs(y - 2.5) > 1.0 ? Red : Yellow; }

void PlotFractalPoint()
{
    if (silentSteps < SilentSteps)
        ++silentSteps;
    else
        PlotPoint();
    int32_t r = Random(65535);
    const FractalMap& m = fractalTable[ChooseFractalRow(r) - 1];
    xBefore = pointX;
    pointX = (m.a * xBefore + m.b * pointY) + m.e;
    pointY = (m.c * xBefore + m.d * pointY) + m.f;
}
