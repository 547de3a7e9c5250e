// The events the page queues for the program (page.js, touch.js), by the
// number the page gives them. Each carries four numbers and, for a key, its name:
// KeyDown ctrl, alt, repeat; MouseMove x, y; MouseButton x, y, the button's bit, down.
#pragma once

namespace page {

enum class Event { None = 0, KeyDown = 1, MouseMove = 2, MouseButton = 3 };

}  // namespace page
