// Reader for stroked fonts in the Hershey ".jhf" text form.
#pragma once

#include <string>

#include "stroke_glyph.h"

namespace fontgen {

// The glyphs of the file in order, taken as the ASCII characters from the
// space on (the layout of the Latin sets), at codes 32–126. Throws
// std::runtime_error when the file is unreadable or malformed.
StrokeFont ReadHersheyFont(const std::string& path);

}  // namespace fontgen
