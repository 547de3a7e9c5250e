#include "script.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "cp437_table.h"
#include "frame.h"
#include "input_tap.h"
#include "key_input.h"
#include "machine.h"
#include "png_file.h"
#include "textscreen.h"

namespace {
[[noreturn]] void ScriptError(int line, const std::string& message)
{
    std::fprintf(stderr, "script line %d: %s\n", line, message.c_str());
    EndRunningCommand();
    std::fflush(stdout);
    std::_Exit(2);
}

// The named keys as scripts call them, in the order of keys::Named from Enter to
// Delete; F1 to F12 by those names, and "CtrlBreak" besides.
constexpr std::string_view ScriptNames[] = {"Enter", "Esc",  "Backspace", "Tab",  "Space", "Up",  "Down", "Left",
                                            "Right", "Home", "End",       "PgUp", "PgDn",  "Ins", "Del"};
static_assert(std::size(ScriptNames) == std::size_t(keys::Named::Delete) + 1);

std::optional<keys::Named> NamedScriptKey(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(ScriptNames); ++i)
        if (ScriptNames[i] == name) return keys::Named(i);
    return keys::FunctionKey(name);
}
}  // namespace

bool ScriptKey(const std::string& name, uint8_t& ch, uint8_t& scan)
{
    if (name == "CtrlBreak") {
        ch = 3;
        scan = 0;
        return true;
    }
    if (auto named = NamedScriptKey(name)) return keys::Codes(*named, ch, scan);
    std::size_t i = 0;
    if (name.empty()) return false;
    char32_t cp = cp437::NextCodePoint(name, i);
    if (i != name.size()) return false;
    ch = cp437::FromCodePoint(cp);
    scan = 0;
    return true;
}

ScriptHost::ScriptHost(std::FILE* script, std::FILE* soundLog) : script_(script), soundLog_(soundLog) {}

bool ScriptHost::RecordSound(const std::string& path, int rate, speaker_model::Model model)
{
    if (!wav_.Open(path, rate)) return false;
    wave_.SetSampleRate(rate);
    wave_.SetModel(model);
    recording_ = true;
    return true;
}

void ScriptHost::Advance(uint64_t now)
{
    // A controller is read once a frame, its clicks reaching the machine a button
    // change a frame, as in the window.
    if (now >= nextFrame_) {
        nextFrame_ = now + machine::FrameMicros;
        mouse_.StartFrame();
        pad_.Update(now);
        if (recording_) {
            wave_.Render(now, samples_);
            wav_.Write(samples_);
        }
    }
    while (now >= deadline_) {
        if (awaited_.kind != Awaited::Kind::None) {
            if (!UntilSeen(now)) {
                deadline_ = now + machine::FrameMicros;
                return;
            }
            awaited_.kind = Awaited::Kind::None;
            deadline_ = now;
        }
        RunUntilWait(now);
    }
}

// until X Y [!]COLOUR [MS] | until pointer [MS] | until text "TEXT" [MS]
// (!: any colour but that one; MS: how long at most, 10 s unless given)
void ScriptHost::StartUntil(const std::string& arguments, uint64_t now)
{
    constexpr long DefaultMillis = 10000;
    const char* usage = "until needs X Y [!]COLOUR (0-15) [MS], pointer [MS] or text \"TEXT\" [MS]";
    Awaited a;
    a.millis = DefaultMillis;
    std::istringstream in(arguments);
    if (arguments.rfind("text ", 0) == 0) {
        a.kind = Awaited::Kind::Text;
        const std::size_t open = arguments.find('"'), close = arguments.rfind('"');
        if (open == std::string::npos || close == open) ScriptError(lineNumber_, usage);
        a.text = arguments.substr(open + 1, close - open - 1);
        in.str(arguments.substr(close + 1));
        if (!(in >> a.millis)) a.millis = DefaultMillis;
    } else if (arguments == "pointer" || arguments.rfind("pointer ", 0) == 0) {
        a.kind = Awaited::Kind::Pointer;
        a.mouseReadsAtStart = machine::MouseReads();
        std::string word;
        in >> word;
        if (!(in >> a.millis)) a.millis = DefaultMillis;
    } else {
        a.kind = Awaited::Kind::Pixel;
        if (!(in >> a.x >> a.y >> std::ws)) ScriptError(lineNumber_, usage);
        if (in.peek() == '!') {
            a.otherColour = true;
            in.get();
        }
        if (!(in >> a.colour) || a.colour < 0 || a.colour > 15) ScriptError(lineNumber_, usage);
        if (!(in >> a.millis)) a.millis = DefaultMillis;
    }
    if (a.millis < 0 || (a.kind == Awaited::Kind::Text && a.text.empty())) ScriptError(lineNumber_, usage);
    a.giveUpAt = now + uint64_t(a.millis) * 1000;
    a.line = lineNumber_;
    a.what = "until " + arguments;
    awaited_ = a;
}

bool ScriptHost::UntilSeen(uint64_t now)
{
    const Awaited& a = awaited_;
    bool seen = false;
    switch (a.kind) {
    case Awaited::Kind::Pixel: {
        frame::Picture picture;
        frame::Compose(picture, false);
        seen = a.x >= 0 && a.y >= 0 && a.x < picture.width && a.y < picture.height &&
               (picture.pixels[std::size_t(a.y) * std::size_t(picture.width) + std::size_t(a.x)] == a.colour) !=
                   a.otherColour;
        break;
    }
    case Awaited::Kind::Pointer:
        // Right after a click or a key the pointer still shows until the program
        // looks and hides it to draw; so it counts only once the program has read
        // the mouse at least a frame ago, time enough to have hidden it.
        seen = awaited_.readBeforeLastLook && !frame::TextMode() && machine::PointerVisible();
        awaited_.readBeforeLastLook = machine::MouseReads() != a.mouseReadsAtStart;
        break;
    case Awaited::Kind::Text:
        seen = frame::TextMode() && textscreen::Dump().find(a.text) != std::string::npos;
        break;
    case Awaited::Kind::None:
        seen = true;
        break;
    }
    if (!seen && now >= a.giveUpAt) ScriptError(a.line, a.what + ": not seen within " + std::to_string(a.millis) + " ms");
    return seen;
}

void ScriptHost::RunUntilWait(uint64_t now)
{
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, script_)) {
        ++lineNumber_;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        if (line.rfind("wait", 0) == 0 && (line.size() == 4 || line[4] == ' ')) {
            char* end = nullptr;
            long ms = std::strtol(line.c_str() + 4, &end, 10);
            if (ms < 0 || end == line.c_str() + 4) ScriptError(lineNumber_, "wait needs milliseconds");
            deadline_ += uint64_t(ms) * 1000;
            return;
        }
        if (line.rfind("until ", 0) == 0) {
            StartUntil(line.substr(6), now);
            return;
        }
        Execute(line, now);
    }
    // The script ran out before the program ended.
    machine::ProgramEnding();
    Shutdown();
    std::fflush(stdout);
    std::_Exit(124);
}

void ScriptHost::Execute(const std::string& line, uint64_t now)
{
    std::size_t space = line.find(' ');
    std::string command = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (command == "key") {
        uint8_t ch, scan;
        if (!ScriptKey(rest, ch, scan)) ScriptError(lineNumber_, "unknown key " + rest);
        machine::PressKey(ch, scan);
    } else if (command == "type") {
        keys::PressText(rest);
    } else if (command == "mouse") {
        std::istringstream in(rest);
        int x, y, b;
        if (!(in >> x >> y >> b)) ScriptError(lineNumber_, "mouse needs X Y B");
        machine::MoveMouse(x, y, b);
    } else if (command == "shot") {
        frame::Picture picture;
        frame::Compose(picture, false);
        if (rest.empty() || !png_file::Write(rest, picture)) ScriptError(lineNumber_, "cannot write shot " + rest);
    } else if (command == "pad") {
        // pad BUTTON down|up, pad AXIS VALUE, pad unplug: SDL's names.
        std::istringstream in(rest);
        std::string name, value;
        in >> name >> value;
        if (name == "unplug") {
            pad_.ReleaseAll();
        } else if (auto button = pad::ButtonNamed(name); button && (value == "down" || value == "up")) {
            if (value == "down") pad_.Press(*button);
            else pad_.Release(*button);
        } else if (auto axis = pad::AxisNamed(name); axis && !value.empty()) {
            pad_.SetAxis(*axis, std::atoi(value.c_str()));
        } else {
            ScriptError(lineNumber_, "pad needs BUTTON down|up, AXIS VALUE or unplug");
        }
    } else if (command == "reading") {
        // On a line of its own, whatever the program has written before it.
        std::printf("\nreading: %s\n", machine::DescribeInputWants().c_str());
        std::fflush(stdout);
    } else if (command == "text") {
        std::FILE* out = std::fopen(rest.c_str(), "w");
        if (!out) ScriptError(lineNumber_, "cannot write " + rest);
        std::string dump = textscreen::Dump();
        std::fwrite(dump.data(), 1, dump.size(), out);
        std::fclose(out);
    } else if (command == "now") {
        std::printf("%s %llu\n", rest.c_str(), static_cast<unsigned long long>(now));
    } else {
        ScriptError(lineNumber_, "unknown command " + command);
    }
}

uint64_t ScriptHost::AwaitReadable(int fd, uint64_t /*now*/)
{
    // Emulated time must not outrun a command that is slow to start on a busy machine,
    // nor stand still while a silent one runs: the script's waits count the command's
    // output, and its silence only slowly.
    constexpr int QuietMillis = 500;
    pollfd watched{fd, POLLIN, 0};
    poll(&watched, 1, QuietMillis);
    return machine::FrameMicros;
}

void ScriptHost::SpeakerChanged(uint64_t now, int hz)
{
    if (recording_) wave_.Change(now, hz);
    if (soundLog_) std::fprintf(soundLog_, "%llu %d\n", static_cast<unsigned long long>(now / 1000), hz);
}

void ScriptHost::Shutdown()
{
    EndRunningCommand();
    if (soundLog_) std::fflush(soundLog_);
    if (recording_) {
        wave_.Render(machine::EmulatedMicros(), samples_);
        wav_.Write(samples_);
        wav_.Close();
        recording_ = false;
    }
}
