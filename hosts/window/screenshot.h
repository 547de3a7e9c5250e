// The screenshot key's pictures: the 640 × 480 screen, its exact pixels in
// its 16 colours, as a PNG named with the date and time in the player's
// pictures folder.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "frame.h"

namespace screenshot {

// $XDG_PICTURES_DIR/TRIQUEL, the pictures folder as user-dirs.dirs (in $XDG_CONFIG_HOME
// or ~/.config) names it, else ~/Pictures/TRIQUEL; empty when there is no home.
std::string Folder();
// "TRIQUEL-2026-12-20-19-30-05.png" for that local time.
std::string FileName(const std::tm& local);
// Writes picture into Folder() under the name of the present moment (with "-2", "-3" …
// when taken twice in a second), making the folder, in the colours shown (0xRRGGBB);
// the path written, or none and why.
std::optional<std::string> Take(const frame::Picture& picture, std::string& why, const uint32_t* colours);
// Why a picture could not be written, for the error number of the failure.
std::string WhyNotWritten(int error);

}  // namespace screenshot
