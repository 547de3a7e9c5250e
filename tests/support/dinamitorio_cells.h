// A Dinamitorio cell as a shot of the script driver shows it.
#pragma once

#include "graphics.h"
#include "script_run.h"

// Raised: white at the top-left of its bevel, a grey face inside.
inline bool CellLooksCovered(const Png& png, int c, int r)
{
    return png.ColourAt(20 * c + 1, 20 * r + 1) == White && png.ColourAt(20 * c + 6, 20 * r + 6) == LightGray;
}

// Opened: grey from the corner.
inline bool CellLooksOpen(const Png& png, int c, int r) { return png.ColourAt(20 * c + 1, 20 * r + 1) == LightGray; }
