// Drawing the hosts' own screens (the replays' list and controls, the shared board)
// into a picture of their own, with the program's fonts, never on the machine's screen.
// One picture at a time.
#pragma once

#include <string>

#include "frame.h"

namespace picture_pen {

// Draws into picture from now on, until Stop.
void Start(frame::Picture& picture);
void Stop();
// A filled rectangle in colour, both corners included.
void Box(int x1, int y1, int x2, int y2, int colour);
// Text in code page 437, in colour, in a font and size of the program's own.
void Text(int x, int y, const std::string& cp437, int colour, int font, int size);

}  // namespace picture_pen
