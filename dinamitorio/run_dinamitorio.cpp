/*
 * Gives RunDinamitorio a body that just clears the screen.
 */
#include "dinamitorio.h"

#include "graphics.h"

void RunDinamitorio()
{
    cleardevice();
}
