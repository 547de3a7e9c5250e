// The desktop's command line: the system shell in the current directory.
#include <cstdio>

#include "command_line.h"
#include "console.h"
#include "pacing.h"

void RunCommandLine(const std::string& line)
{
    std::string command = Utf8FromCp437(line) + " 2>&1 </dev/null";
    std::fflush(stdout);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        WriteLn("No se puede ejecutar la orden.");
        return;
    }
    char chunk[512];
    std::string pending;
    while (std::fgets(chunk, sizeof chunk, pipe)) {
        pending = chunk;
        bool newline = !pending.empty() && pending.back() == '\n';
        if (newline) pending.pop_back();
        std::string text = Cp437(pending);
        if (newline) WriteLn(text);
        else Write(text);
        pacing::Poll();
    }
    pclose(pipe);
}

