// The window host's small settings files, read only when they are small regular
// files, written whole or not at all.
#pragma once

#include <optional>
#include <string>

namespace settings_file {

// The text of the file at path; nothing when the path is empty or the file is
// missing, not a regular file (a FIFO, a device, a folder) or kilobytes long.
std::optional<std::string> Read(const std::string& path);

// Writes text to path through a new file beside it, synced and renamed over it,
// making its folder; an empty path does nothing, and a failure leaves the old file.
// True when the file now holds text.
bool Replace(const std::string& path, const std::string& text);

}  // namespace settings_file
