// One line typed at the command prompt, carried out by the machine at hand.
#pragma once

#include <string>

// Runs line (code page 437) and writes its output on the text screen as it comes.
void RunCommandLine(const std::string& line);
// Ends the command running now, if any, with every process it started (the host
// calls this when it is closed in the middle of one).
void EndRunningCommand();
