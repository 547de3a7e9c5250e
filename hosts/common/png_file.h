// The screen's picture as a PNG file, its exact pixels indexed in the 16
// colours: the window's screenshots and the script driver's shots alike.
// Native hosts only (the page writes its pictures in the browser).
#pragma once

#include <string>

#include "frame.h"

namespace png_file {

// Writes picture to path; false when the file cannot be written whole.
bool Write(const std::string& path, const frame::Picture& picture);

}  // namespace png_file
