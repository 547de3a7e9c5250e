#include "bloquerama.h"

#include "graphics.h"

void RunBloquerama()
{
    cleardevice();
}
