/*
 * Registers the driver and both fonts before switching to graphics, ending the program at the
 * first failure. Separately, one flag records whether Ctrl-Break is being ignored, so repeated
 * installs or removals change nothing.
 */
#include "start_graphics.h"

#include "console.h"
#include "graphics.h"

namespace {
bool guardInstalled = false;
}

void StartGraphics()
{
    if (registerbgidriver_linked() < 0) Halt(4);
    if (registerbgifont_linked(GothicFont) < 0) Halt(4);
    if (registerbgifont_linked(TriplexFont) < 0) Halt(4);
    int driver = VGA;
    int mode = VGAHi;
    initgraph(driver, mode, "");
    if (graphresult() < 0) Halt(1);
}

void InstallBreakGuard()
{
    if (guardInstalled) return;
    guardInstalled = true;
    SetBreakIgnored(true);
}

void RemoveBreakGuard()
{
    if (!guardInstalled) return;
    guardInstalled = false;
    SetBreakIgnored(false);
}

bool BreakGuardInstalled() { return guardInstalled; }
