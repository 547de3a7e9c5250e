/*
 * Clears the graphics screen and returns, with no other effect.
 */
#include "mabo.h"

#include "graphics.h"

void RunMabo()
{
    cleardevice();
}
