// The events the page queues for the program (page.js, touch.js), by the
// number the page gives them. Each carries four numbers and, for a key, its name:
// KeyDown ctrl, alt, repeat; MouseMove x, y; MouseButton x, y, the button's bit, down;
// PadState the controller's buttons held as bits of the standard mapping, its left
// stick in thousandths, and 1 when there is no controller.
#pragma once

namespace page {

enum class Event { None = 0, KeyDown = 1, MouseMove = 2, MouseButton = 3, PadState = 4 };

// The viewer's controls the page sends the program that plays a replay (replay_watch.js),
// each with one number: Speed the speed (1, 2, 4, 8, 0 as fast as it goes), Jump the µs
// to go back (below 0) or on, Seek the point in µs.
enum class WatchCommand { None = 0, Pause = 1, Speed = 2, Step = 3, Jump = 4, Seek = 5 };

}  // namespace page
