// The page's replays checked up front: the page opens itself in a hidden frame
// (web/replay_check.js) whose program plays the kept replays one at a time,
// unseen, and tells the page what each one's play computed, so that the list
// can mark a file whose claim its play does not give.
#pragma once

namespace web_check {

// True in the hidden frame the replays are checked in.
bool Checking();
// Plays each replay the page around hands over, in turns short enough for the
// page to keep its frames, until the page removes the frame.
void Run();

}  // namespace web_check
