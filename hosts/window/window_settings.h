// The window's settings a player may change, kept beside the window's place in
// $XDG_CONFIG_HOME/triquel/settings: whether the game pauses while the window
// is left, how the picture is scaled, its colours, the speaker the sound comes through
// and its volume, the record server of the shared board and the player's handle there.
#pragma once

#include <string>

#include "palettes.h"
#include "speaker_model.h"

namespace window_settings {

enum class Scaling {
    Sharp,  // fills the window: a whole multiple up, then smoothly down to the size
    Whole,  // the largest whole multiple that fits, with black borders
};

struct Settings {
    bool pauseWhenLeft = true;
    Scaling scaling = Scaling::Sharp;
    palettes::Vision colours = palettes::Vision::Usual;
    speaker_model::Model speaker = speaker_model::Model::Cone;
    int volume = 8;  // 0 to 10; 8 is the speaker's own loudness
    bool muted = false;
    // The record server for the shared board ("" for none: nothing is sent), the
    // player's handle on it, and whether the player agreed to send ranked games.
    std::string recordsServer{};
    std::string recordsHandle{};
    bool recordsConsent = false;
};

// The settings file beside the window's place file; empty when there is no home for it.
std::string SettingsPath();
// The settings in path: each line that is missing or makes no sense keeps its default.
Settings Load(const std::string& path);
// Writes the settings to path whole, with a comment for each, making its folder;
// a failure leaves the old file (and gives false).
bool Save(const std::string& path, const Settings& settings);
// Sets one setting in the file at path to value (a single line's worth), leaving every
// other line as it stands and in its place: each "key=" line gets the value, or the
// line is added at the end. With no file there yet, writes settings whole, as Save does.
// False, with the file as it was, when it cannot be read or written.
bool SaveOne(const std::string& path, const std::string& key, const std::string& value, const Settings& settings);

}  // namespace window_settings
