/*
 * Draws points, lines, boxes and ellipses into an array of one byte per pixel and switches between
 * graphics and text mode. A driver must be registered before initgraph succeeds, and initgraph and
 * setgraphmode both start from a black screen and default settings. Drawing charges emulated time
 * as it goes, while the changed spans tell the reader of the pixels which columns of each row to
 * fetch.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw_cost.h"
#include "graphics.h"
#include "screen_state.h"
#include "textscreen.h"

namespace screen {
uint8_t pixels[ScreenHeight][ScreenWidth];
ChangedSpan changed[ScreenHeight];
Settings settings;
bool graphicsMode = false;

void ResetGraphics()
{
    std::memset(pixels, 0, sizeof pixels);
    MarkAllChanged();
    settings = Settings{};
}

void MarkAllChanged()
{
    for (ChangedSpan& row : changed) row = {0, ScreenWidth - 1};
}
}  // namespace screen

using screen::DrawLine;
using screen::Plot;
using screen::settings;

namespace {
int lastResult = grOk;
bool driverRegistered = false;
}  // namespace

int registerbgidriver_linked()
{
    driverRegistered = true;
    return 0;
}

int registerbgifont_linked(int font)
{
    // A refused font leaves -11 for graphresult as well; an accepted one leaves the last result
    // alone.
    if (font != TriplexFont && font != GothicFont) return lastResult = -11;
    return font;
}

void initgraph(int& driver, int& mode, const char* /*path*/)
{
    // A refusal returns before the reset, so the screen, settings and mode stay as they were.
    if (!driverRegistered || driver != VGA || mode != VGAHi) {
        lastResult = -2;
        return;
    }
    lastResult = grOk;
    screen::ResetGraphics();
    screen::graphicsMode = true;
}

// Reading the result clears it, so a second call in a row returns grOk.
int graphresult()
{
    int r = lastResult;
    lastResult = grOk;
    return r;
}

void closegraph()
{
    screen::graphicsMode = false;
    // The next initgraph needs the driver registered again; restorecrtmode keeps the registration.
    driverRegistered = false;
    textscreen::Show();
}

void restorecrtmode()
{
    screen::graphicsMode = false;
    textscreen::Show();
}

void setgraphmode(int /*mode*/)
{
    screen::ResetGraphics();
    screen::graphicsMode = true;
}

bool ingraphmode() { return screen::graphicsMode; }

void cleardevice()
{
    drawcost::Call();
    // Row by row, so that a frame can show the clear under way.
    for (int y = 0; y < ScreenHeight; ++y) {
        std::memset(screen::pixels[y], 0, ScreenWidth);
        screen::changed[y] = {0, ScreenWidth - 1};
        drawcost::Run(0, ScreenWidth - 1);
    }
}
void setcolor(int colour) { settings.colour = colour & 15; }
int getcolor() { return settings.colour; }
void setbkcolor(int colour) { settings.background = colour & 15; }
void setfillstyle(int /*pattern*/, int colour) { settings.fillColour = colour & 15; }

void putpixel(int x, int y, int colour)
{
    drawcost::Call();
    Plot(x, y, colour);
    drawcost::Pixels(1);
}

int getpixel(int x, int y)
{
    drawcost::Call();
    drawcost::Charge(drawcost::TestedNanos);
    // A point off the screen reads as colour 0 but costs the same time.
    return screen::OnScreen(x, y) ? screen::pixels[y][x] : 0;
}

// Bresenham's line for every direction, both ends included. From (0,0) to (3,1), err starts at 2
// and the pixels are (0,0), (1,0), (2,1) and (3,1).
void screen::DrawLine(int x1, int y1, int x2, int y2)
{
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    uint64_t plotted = 0;
    for (;;) {
        Plot(x1, y1, settings.colour);
        ++plotted;
        if (x1 == x2 && y1 == y2) break;
        // Both tests use the error from before either step, so one pass can move in x and y
        // together, giving a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
    // The count takes in every step, including those that fall off the screen.
    drawcost::Pixels(plotted);
}

void line(int x1, int y1, int x2, int y2)
{
    drawcost::Call();
    DrawLine(x1, y1, x2, y2);
}

void rectangle(int x1, int y1, int x2, int y2)
{
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
}

void bar(int x1, int y1, int x2, int y2)
{
    // The corners must be in order before clipping, since each limit is applied to one particular
    // side.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, ScreenWidth - 1);
    y2 = std::min(y2, ScreenHeight - 1);
    drawcost::Call();
    // A bar wholly off the screen ends up with reversed limits: columns 700 to 800 become 700 to
    // 639. The x test then keeps a reversed span out of Add and Run.
    for (int y = y1; y <= y2 && x1 <= x2; ++y) {
        for (int x = x1; x <= x2; ++x) screen::pixels[y][x] = uint8_t(settings.fillColour);
        screen::changed[y].Add(x1, x2);
        drawcost::Run(x1, x2);
    }
}

namespace {
void PlotQuadrants(int cx, int cy, int x, int y)
{
    Plot(cx + x, cy + y, settings.colour);
    Plot(cx - x, cy + y, settings.colour);
    Plot(cx + x, cy - y, settings.colour);
    Plot(cx - x, cy - y, settings.colour);
    // Four pixels are charged even on the axes, where mirrored points coincide.
    drawcost::Pixels(4);
}

// Midpoint ellipse, all four quadrants.
void FullEllipse(int cx, int cy, int rx, int ry)
{
    // With a radius of zero or less the ellipse shrinks to a straight line through the centre, or
    // to a single point if both are.
    if (rx <= 0 || ry <= 0) {
        DrawLine(cx - std::max(rx, 0), cy - std::max(ry, 0), cx + std::max(rx, 0), cy + std::max(ry, 0));
        return;
    }
    // The products need 64 bits: with both radii at 640, a2 * b2 is about 1.7e11.
    long long a2 = 1LL * rx * rx, b2 = 1LL * ry * ry;
    long long x = 0, y = ry;
    // The ellipse equation at (1, ry - 1/2), halfway between the two candidate pixels of the next
    // column. Below zero the midpoint lies inside, so y stays.
    long long d1 = b2 - a2 * ry + a2 / 4;
    while (b2 * x < a2 * y) {
        PlotQuadrants(cx, cy, int(x), int(y));
        if (d1 < 0) {
            d1 += b2 * (2 * x + 3);
        } else {
            d1 += b2 * (2 * x + 3) + a2 * (-2 * y + 2);
            --y;
        }
        ++x;
    }
    // Past the point where the slope reaches 1, y steps every time instead, and the midpoint
    // tested is (x + 1/2, y - 1). Above zero it lies outside, so x stays.
    long long d2 = b2 * (2 * x + 1) * (2 * x + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2;
    while (y >= 0) {
        PlotQuadrants(cx, cy, int(x), int(y));
        if (d2 > 0) {
            d2 += a2 * (-2 * y + 3);
        } else {
            d2 += b2 * (2 * x + 2) + a2 * (-2 * y + 3);
            ++x;
        }
        --y;
    }
}
}  // namespace

void circle(int x, int y, int radius)
{
    drawcost::Call();
    FullEllipse(x, y, radius, radius);
}

void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius)
{
    drawcost::Call();
    if (endAngle - startAngle >= 360) {
        FullEllipse(x, y, xRadius, yRadius);
        return;
    }
    // An arc may pass through 0 degrees: 270 to 90 becomes 270 to 450.
    if (endAngle < startAngle) endAngle += 360;
    int steps = std::max(16, 4 * (xRadius + yRadius));
    int px = 0, py = 0;
    for (int i = 0; i <= steps; ++i) {
        double a = (startAngle + (endAngle - startAngle) * double(i) / steps) * M_PI / 180.0;
        int nx = x + int(std::lround(xRadius * std::cos(a)));
        // Screen y grows downwards, so subtracting the sine makes angles run anticlockwise.
        int ny = y - int(std::lround(yRadius * std::sin(a)));
        if (i == 0) {
            Plot(nx, ny, settings.colour);
            drawcost::Pixels(1);
        } else if (nx != px || ny != py) {
            // Joining the rounded points closes gaps between steps; a step that rounds to the same
            // pixel is skipped.
            DrawLine(px, py, nx, ny);
        }
        px = nx;
        py = ny;
    }
}

const uint8_t* ScreenPixels() { return &screen::pixels[0][0]; }

void TakeChangedSpans(ChangedSpan rows[ScreenHeight])
{
    for (int y = 0; y < ScreenHeight; ++y) {
        rows[y] = screen::changed[y];
        // Each span is reset once copied, so the next call reports just what was drawn since.
        screen::changed[y] = ChangedSpan{};
    }
}
