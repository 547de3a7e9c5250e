// A Dinamitorio cell as a picture shows it: a shot of the script driver, or the
// screen itself (LiveScreen) for tests that draw without the driver.
#pragma once

#include "graphics.h"
#include "script_run.h"

struct LiveScreen {
    int ColourAt(int x, int y) const { return getpixel(x, y); }
};

// Raised: white at the top-left of its bevel, a grey face inside.
template <typename Picture>
bool CellLooksCovered(const Picture& picture, int c, int r)
{
    return picture.ColourAt(20 * c + 1, 20 * r + 1) == White && picture.ColourAt(20 * c + 6, 20 * r + 6) == LightGray;
}

// Opened: grey from the corner.
template <typename Picture>
bool CellLooksOpen(const Picture& picture, int c, int r)
{
    return picture.ColourAt(20 * c + 1, 20 * r + 1) == LightGray;
}
