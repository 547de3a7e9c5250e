// File time stamps in the DOS packed form (date in the high word, time in
// the low word), read as UTC so a set of files keeps its stamps anywhere.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

uint32_t DosStampFromUnix(std::time_t t);
std::time_t UnixFromDosStamp(uint32_t stamp);
// Sets a file's modification time to the stamp; false on failure.
bool SetFileDosStamp(const std::string& path, uint32_t stamp);
