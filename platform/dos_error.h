// The DOS error numbers that the file services report for a system error.
#pragma once

#include <string>

// The DOS error for errno value err; name, when given, tells a missing file (2)
// from a missing folder on its way (3).
int DosError(int err, const std::string& name = "");
