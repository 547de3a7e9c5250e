// triquel: the game in a window, with the current directory as its game directory.
#include <cstdio>

#include "launcher.h"
#include "window_host.h"

int main()
{
    static WindowHost host;
    if (!host.Open()) {
        std::fprintf(stderr, "triquel: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SetHost(&host);
    TriquelMain();
}
