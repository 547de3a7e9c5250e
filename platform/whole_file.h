// Small files read and written whole, for the games' saves and the hosts' own
// settings: never a FIFO or a device, never half a file, never through a link
// that someone else put at a temporary's name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace whole_file {

// The contents of the regular file at path (through links), opened without
// blocking; nothing when it is missing, not a regular file, or longer than limit.
std::optional<std::string> Read(const std::string& path, std::size_t limit);

// Replaces the file path stands for (through any links) by size bytes: they go
// to a file of a unique name starting with tempPrefix, created beside it, synced,
// then renamed over it, and the directory synced. New files of tempPrefix that a
// killed save left there go first. Returns 0, or the DOS error number of the failure (5 for
// a read-only file or a failed rename, 101 for a failed write); on a failure the
// old file stays and no file of this call is left.
int Replace(const std::string& path, const std::string& tempPrefix, const void* bytes, std::size_t size);

// For a save whose name is found only once it is written: size bytes go to a new file
// of a unique name starting with tempPrefix (a path), created exclusively, synced and
// held locked while place moves it to a name of its own (with MoveToFree); whatever
// place leaves at the new file's name is removed. Returns 0, or the DOS error number of
// the failure (101 for a failed write).
int WriteAndPlace(const std::string& tempPrefix, const void* bytes, std::size_t size,
                  const std::function<bool(const std::string& fresh)>& place);

// Moves the file from to the name to unless to is taken (false, errno EEXIST): in one
// step where the file system can, else linked and unlinked, else renamed if free.
bool MoveToFree(const std::string& from, const std::string& to);

// Removes from dir the new files that killed saves left, of any tempPrefix ending in
// tempTail (for saves whose file names change, as ".trq.nuevo"): only names such a
// save gives, regular files of this user's with no other link that no live save holds.
void RemoveLeftovers(const std::string& dir, const std::string& tempTail);

}  // namespace whole_file
