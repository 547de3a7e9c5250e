// Graphics start-up with the linked driver and fonts, and the Ctrl-Break guard.
#pragma once

// 640 × 480 in 16 colours, black, default settings. Ends the program with
// exit code 4 if the driver or a font cannot be registered, 1 if graphics fail.
void StartGraphics();
// From now on Ctrl-Break neither ends nor interrupts the program. Idempotent.
void InstallBreakGuard();
// Puts back the break handling that was in place before the guard. Idempotent.
void RemoveBreakGuard();
// True while the guard is installed.
bool BreakGuardInstalled();
