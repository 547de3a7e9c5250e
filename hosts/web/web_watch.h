// A replay watched in the page: the page opens itself in a frame over the
// picture (web/replay_watch.js) and passes the replay, which the program there
// plays with replay::Play, each frame shown at the speed the viewer's controls
// ask for; the page around tells the commands and shows where the play is.
#pragma once

class WebHost;

namespace web_watch {

// True in the frame a replay plays in (the page left the replay in its files).
bool Watching();
// Plays the replay, and again from any point the player seeks, until the page
// around removes the frame.
void Watch(WebHost& host);

}  // namespace web_watch
