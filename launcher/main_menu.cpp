#include "launcher.h"

#include "bloquerama.h"
#include "console.h"
#include "dinamitorio.h"
#include "graphics.h"
#include "mabo.h"
#include "start_graphics.h"
#include "text_table.h"

void TriquelMain()
{
    InstallBreakGuard();
    RebuildTextTable();
    StartGraphics();
    setcolor(White);
    rectangle(0, 0, 639, 479);
    settextstyle(TriplexFont, HorizDir, 4);
    settextjustify(CenterText, TopText);
    outtextxy(320, 200, TextLine(1));
    for (;;) {
        uint8_t key = UpCase(ReadKey());
        if (key == 'B') RunBloquerama();
        if (key == 'M') RunMabo();
        if (key == 'D') RunDinamitorio();
        if (key == 'E' || key == 27) break;
    }
    closegraph();
    RemoveBreakGuard();
    Halt(1);
}
