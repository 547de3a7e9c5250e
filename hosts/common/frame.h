// The picture the player sees: the graphics screen with the mouse pointer
// over it, or the text screen, as colour numbers of the default palette.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics.h"

namespace frame {

// The text cursor is shown for this many milliseconds of real time, then hidden as long.
constexpr uint64_t CursorBlinkMillis = 267;
// Whether the blinking cursor is shown at this real time.
constexpr bool CursorShown(uint64_t realMillis) { return (realMillis / CursorBlinkMillis) % 2 == 0; }

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour numbers 0–15, row by row
};

// True while the text screen is what the player sees.
bool TextMode();
// Graphics: 640 × 480 with the pointer while it is shown. Text: 640 × 400 from the 8 × 16 font,
// with the cursor when showCursor.
void Compose(Picture& picture, bool showCursor);

// Keeps one picture up to date from frame to frame, composing again only the rows
// that were drawn on (and those under the pointer), so that a frame in which little
// changed costs little.
class Composer {
public:
    // Brings picture up to date; changed gets, for each row, the columns that may
    // differ from what the last call left in it.
    void Update(Picture& picture, std::vector<ChangedSpan>& changed, bool showCursor);

private:
    bool composed_ = false;
    bool graphics_ = false;
    int pointerTop_ = -1;  // the pointer drawn last time: its top row, −1 for none, and left column
    int pointerLeft_ = 0;
    uint64_t textRevision_ = 0;
    int cursor_ = -1;  // the text cursor's cell drawn last time, −1 for none
};

}  // namespace frame
