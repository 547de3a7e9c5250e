// One line typed at the command prompt, carried out by the machine at hand.
#pragma once

#include <string>

// Runs line (code page 437) and writes its output on the text screen as it comes.
void RunCommandLine(const std::string& line);
// Ends the command running now, if any, with every process it started (the host
// calls this when it is closed in the middle of one).
void EndRunningCommand();
// While a replay plays: every line goes to standIn instead, and the prompt reads
// prompt, so that nothing runs and no path of the player's machine shows.
// An empty standIn puts the real interpreter back.
void SetCommandStandIn(void (*standIn)(const std::string& line), const std::string& prompt);
