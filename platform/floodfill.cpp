#include <cstring>
#include <vector>

#include "draw_cost.h"
#include "graphics.h"
#include "screen_state.h"

// Scan-line fill over 4-connected pixels, with an explicit stack: diagonal
// lines close a region, since no step goes corner to corner.
void floodfill(int x, int y, int border)
{
    border &= 15;
    drawcost::Call();
    if (!screen::OnScreen(x, y) || screen::pixels[y][x] == border) return;
    // A pixel is seen when it holds this fill's number: no clearing of the
    // whole screen's marks for every small fill.
    static uint16_t seen[ScreenHeight][ScreenWidth];
    static uint16_t fillNumber = 0;
    if (++fillNumber == 0) {
        std::memset(seen, 0, sizeof seen);
        fillNumber = 1;
    }
    const uint8_t fill = uint8_t(screen::settings.fillColour);
    // Every pixel looked at is a read back through the driver, charged with the span it leads to.
    uint64_t tested = 0;
    auto open = [&](int px, int py) {
        ++tested;
        return screen::pixels[py][px] != border && seen[py][px] != fillNumber;
    };

    std::vector<std::pair<int, int>> stack;
    stack.reserve(1024);
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        if (!open(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && open(left - 1, sy)) --left;
        while (right < ScreenWidth - 1 && open(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            seen[sy][px] = fillNumber;
            screen::pixels[sy][px] = fill;
        }
        screen::changed[sy].Add(left, right);
        drawcost::FillSpan(tested, left, right);
        tested = 0;
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= ScreenHeight) continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                bool o = open(px, ny);
                if (o && !inRun) stack.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
    drawcost::Charge(tested * drawcost::TestedNanos);
}
