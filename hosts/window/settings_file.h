// The window host's small settings files, written whole or not at all.
#pragma once

#include <string>

namespace settings_file {

// Writes text to path through a file beside it renamed over it, making its folder;
// an empty path does nothing, and a failure leaves the old file.
void Replace(const std::string& path, const std::string& text);

}  // namespace settings_file
