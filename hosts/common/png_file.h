// The screen's picture as a PNG file, its exact pixels indexed in the 16
// colours: the window's screenshots and the script driver's shots alike.
// Native hosts only (the page writes its pictures in the browser).
#pragma once

#include <optional>
#include <string>

#include "frame.h"
#include "graphics.h"

namespace png_file {

// The picture as the bytes of a PNG file, its colour numbers in colours (0xRRGGBB);
// nothing when libpng fails.
std::optional<std::string> Encode(const frame::Picture& picture, const uint32_t* colours = DefaultPalette);
// Writes picture to path as a new file beside it renamed over, synced, never
// half-written; false with errno when it cannot be written whole.
bool Write(const std::string& path, const frame::Picture& picture, const uint32_t* colours = DefaultPalette);
// How the names of Write's new files end for a path ending in ".png", until renamed.
inline constexpr const char* TemporaryTail = ".png.part";

}  // namespace png_file
