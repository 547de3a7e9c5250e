#include <unistd.h>

#include <cstdio>
#include <string>

#include "command_line.h"
#include "console.h"
#include "input_tap.h"

// The stand-in for the command interpreter: a prompt on the text screen that
// runs each line the player types (command_line.h), until the player types EXIT.
namespace {
void (*standIn)(const std::string&) = nullptr;
std::string standInPrompt;

std::string Trimmed(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string Prompt()
{
    if (standIn) return standInPrompt;
    char dir[4096];
    std::string path = getcwd(dir, sizeof dir) ? dir : "?";
    return Cp437(path) + ">";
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

void SetCommandStandIn(void (*s)(const std::string&), const std::string& prompt)
{
    standIn = s;
    standInPrompt = prompt;
}

void RunCommandInterpreter()
{
    WriteLn();
    for (;;) {
        Write(Prompt());
        std::string line = ReadLn();
        if (IsExit(line)) return;
        if (!Trimmed(line).empty()) {
            standIn ? standIn(line) : RunCommandLine(line);
            // A replay marks where each command ended: its waits alone cannot tell two commands apart.
            machine::CommandEnded();
        }
        WriteLn();
    }
}
