// The check of the six installed files at start-up.
#pragma once

// The exit code of a changed installed file: there is no machine to restart,
// so the program ends at once, silently, with a code of its own.
constexpr int WarmRestartExitCode = 77;

// Returns only when every file is present and unchanged.
void RunInstallationCheck();
// Its two halves: each file present with its size and time stamp, one file
// after another; then the copies of the information texts in the data file.
void CheckInstalledFiles();
void CheckDataFileTexts();
[[noreturn]] void ReportMissingFile();
[[noreturn]] void WarmRestart();
