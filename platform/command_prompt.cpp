#include <unistd.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "pacing.h"

// The stand-in for the command interpreter: a prompt on the text screen that
// runs each line the player types through the system shell in the current
// directory, until the player types EXIT.
namespace {
std::string Trimmed(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string Prompt()
{
    char dir[4096];
    std::string path = getcwd(dir, sizeof dir) ? dir : "?";
    return Cp437(path) + ">";
}

void RunLine(const std::string& line)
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

bool IsExit(const std::string& line)
{
    std::string t = Trimmed(line);
    if (t.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (UpCase(uint8_t(t[i])) != uint8_t("EXIT"[i])) return false;
    return true;
}
}  // namespace

void RunCommandInterpreter()
{
    WriteLn();
    for (;;) {
        Write(Prompt());
        std::string line = ReadLn();
        if (IsExit(line)) return;
        if (!Trimmed(line).empty()) RunLine(line);
        WriteLn();
    }
}
