// Where the window opens: the size, position and full-screen state it had when
// the player last closed it, kept in the window host's own settings file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace window_place {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Place {
    Rect window;              // the window's own area when not full screen
    bool fullScreen = false;
};

// $XDG_CONFIG_HOME/triquel/window (the variable only when it is an absolute path),
// else ~/.config/triquel/window; empty when there is no home to put it in.
std::string SettingsPath();
// The place saved at path; none when the file is missing, unreadable or makes no sense.
std::optional<Place> Load(const std::string& path);
// Writes place to path, making its folder; a failure leaves the old file.
void Save(const std::string& path, const Place& place);

// Where to open, given the usable area of each screen (the first is the main one):
// the saved place while some of it is on a screen, with its size no larger than
// that screen; centred when it is off every screen; with nothing saved, the
// largest 4:3 size that fits nine tenths of the main screen's usable area (at
// least 640 × 480 where the screen has room), or a whole multiple of 640 × 480 within
// 5 % of it (1280 × 960 on 1920 × 1080), centred.
Place Choose(const std::optional<Place>& saved, const std::vector<Rect>& screens);

}  // namespace window_place
