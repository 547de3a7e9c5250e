// triquel: the game in a window, with the current directory as its game directory.
#include <cstdio>

#include "launcher.h"
#include "program_options.h"
#include "window_host.h"

int main(int argc, char** argv)
{
    const program_options::Choice choice = program_options::Read(argc, argv);
    if (choice.action == program_options::Action::End) return choice.exitCode;
    static WindowHost host;
    if (!host.Open()) {
        std::fprintf(stderr, "triquel: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SetHost(&host);
    if (choice.action == program_options::Action::ShowMessage) program_options::ShowMessage(choice.message);
    TriquelMain();
}
