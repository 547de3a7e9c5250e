// Writes a picture as a PNG file.
#pragma once

#include <string>

#include "frame.h"

bool WritePng(const std::string& path, const frame::Picture& picture);
