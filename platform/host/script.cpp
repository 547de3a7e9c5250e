/*
 * Drives the machine from a text script, with emulated time as the clock. Advance runs commands up
 * to the next wait, which moves deadline_ on; Execute turns the other lines into key presses,
 * mouse moves or files showing the screen. A bad line ends the process with code 2, a script that
 * runs out with 124.
 */
#include "script.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "console.h"
#include "cp437_table.h"
#include "frame.h"
#include "machine.h"
#include "png_writer.h"
#include "textscreen.h"

namespace {
// _Exit need not flush open streams, so the output so far is flushed by hand.
[[noreturn]] void ScriptError(int line, const std::string& message)
{
    std::fprintf(stderr, "script line %d: %s\n", line, message.c_str());
    std::fflush(stdout);
    std::_Exit(2);
}

void TypeText(const std::string& utf8)
{
    for (std::size_t i = 0; i < utf8.size();) machine::PressKey(cp437::FromCodePoint(cp437::NextCodePoint(utf8, i)));
}
}  // namespace

// Tries the named keys first, then takes a name of exactly one code point as that character: "A"
// gives 65 and scan 0, while "Ab" leaves i at 1 of 2 and fails.
bool ScriptKey(const std::string& name, uint8_t& ch, uint8_t& scan)
{
    static const std::map<std::string, std::pair<uint8_t, uint8_t>> named = {
        {"Enter", {13, 0}}, {"Esc", {27, 0}}, {"Backspace", {8, 0}}, {"Tab", {9, 0}}, {"Space", {32, 0}},
        {"Up", {0, 72}}, {"Down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}}, {"Home", {0, 71}},
        {"End", {0, 79}}, {"PgUp", {0, 73}}, {"PgDn", {0, 81}}, {"Ins", {0, 82}}, {"Del", {0, 83}},
        {"F1", {0, 59}}, {"F2", {0, 60}}, {"F3", {0, 61}}, {"F4", {0, 62}}, {"F5", {0, 63}}, {"F6", {0, 64}},
        {"F7", {0, 65}}, {"F8", {0, 66}}, {"F9", {0, 67}}, {"F10", {0, 68}}, {"F11", {0, 133}}, {"F12", {0, 134}},
        {"CtrlBreak", {3, 0}},
    };
    if (auto it = named.find(name); it != named.end()) {
        ch = it->second.first;
        scan = it->second.second;
        return true;
    }
    std::size_t i = 0;
    if (name.empty()) return false;
    char32_t cp = cp437::NextCodePoint(name, i);
    if (i != name.size()) return false;
    ch = cp437::FromCodePoint(cp);
    scan = 0;
    return true;
}

ScriptHost::ScriptHost(std::FILE* script, std::FILE* soundLog) : script_(script), soundLog_(soundLog) {}

// Loops because one step of emulated time may pass several waits: with deadline_ at 50000 and now
// at 200000, "wait 100" moves it to 150000 and the commands after it run in the same call.
void ScriptHost::Advance(uint64_t now)
{
    while (now >= deadline_) RunUntilWait();
}

void ScriptHost::RunUntilWait()
{
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, script_)) {
        ++lineNumber_;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        // A bare "wait" gets in here too, to be refused for its missing number; a word such as
        // "waiting" goes on to Execute.
        if (line.rfind("wait", 0) == 0 && (line.size() == 4 || line[4] == ' ')) {
            char* end = nullptr;
            long ms = std::strtol(line.c_str() + 4, &end, 10);
            if (ms < 0 || end == line.c_str() + 4) ScriptError(lineNumber_, "wait needs milliseconds");
            // Added to the old deadline, not to now, so late calls don't make the script drift.
            deadline_ += uint64_t(ms) * 1000;
            return;
        }
        Execute(line);
    }
    // The script ran out before the program ended.
    Shutdown();
    std::fflush(stdout);
    std::_Exit(124);
}

void ScriptHost::Execute(const std::string& line)
{
    std::size_t space = line.find(' ');
    std::string command = line.substr(0, space);
    // Everything after the first space, so "type" keeps any further blanks, leading or trailing.
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (command == "key") {
        uint8_t ch, scan;
        if (!ScriptKey(rest, ch, scan)) ScriptError(lineNumber_, "unknown key " + rest);
        machine::PressKey(ch, scan);
    } else if (command == "type") {
        TypeText(rest);
    } else if (command == "mouse") {
        std::istringstream in(rest);
        int x, y, b;
        if (!(in >> x >> y >> b)) ScriptError(lineNumber_, "mouse needs X Y B");
        machine::MoveMouse(x, y, b);
    } else if (command == "shot") {
        frame::Picture picture;
        // Without the cursor, a shot of the text screen doesn't depend on its blinking.
        frame::Compose(picture, false);
        if (rest.empty() || !WritePng(rest, picture)) ScriptError(lineNumber_, "cannot write shot " + rest);
    } else if (command == "text") {
        std::FILE* out = std::fopen(rest.c_str(), "w");
        if (!out) ScriptError(lineNumber_, "cannot write " + rest);
        std::string dump = textscreen::Dump();
        std::fwrite(dump.data(), 1, dump.size(), out);
        std::fclose(out);
    } else {
        ScriptError(lineNumber_, "unknown command " + command);
    }
}

void ScriptHost::SpeakerChanged(uint64_t now, int hz)
{
    // The time is logged in whole milliseconds, cut off: 1234567 becomes 1234.
    if (soundLog_) std::fprintf(soundLog_, "%llu %d\n", static_cast<unsigned long long>(now / 1000), hz);
}

void ScriptHost::Shutdown()
{
    if (soundLog_) std::fflush(soundLog_);
}
