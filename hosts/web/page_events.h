// The events the page queues for the program (page.js, touch.js), by the
// number the page gives them. Each carries four numbers and, for a key, its name:
// KeyDown ctrl, alt, repeat; MouseMove x, y; MouseButton x, y, the button's bit, down;
// PadState the controller's buttons held as bits of the standard mapping, its left
// stick in thousandths, and 1 when there is no controller.
#pragma once

namespace page {

enum class Event { None = 0, KeyDown = 1, MouseMove = 2, MouseButton = 3, PadState = 4 };

}  // namespace page
