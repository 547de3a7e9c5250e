// Writes the codes the page's JavaScript shares with the program, from the
// program's own headers, as one frozen object TriquelCodes:
// page_codes FILE.js
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "key_codes.h"
#include "key_input.h"
#include "key_repeat.h"
#include "mouse_input.h"
#include "page_events.h"

namespace {

using Names = std::vector<std::pair<const char*, double>>;

std::string Group(const char* name, const Names& names)
{
    std::string text = std::string("    ") + name + ": Object.freeze({";
    const char* comma = " ";
    for (const auto& [key, value] : names) {
        char number[32];
        std::snprintf(number, sizeof number, "%.10g", value);
        text += comma + std::string(key) + ": " + number;
        comma = ", ";
    }
    return text + " }),\n";
}

template <typename Enum>
std::pair<const char*, double> Named(const char* name, Enum value)
{
    return {name, double(value)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_codes FILE.js\n");
        return 2;
    }
    std::string js =
        "\"use strict\";\n"
        "// Written by the build (tools/page_codes) from the program's headers; not to be edited.\n"
        "var TriquelCodes = Object.freeze({\n";
    // The buffer codes of the keys that type no letter (shared/key_codes.h).
    js += Group("key", {{"CtrlBreak", keys::CtrlBreak}, {"Backspace", keys::Backspace}, {"Tab", keys::Tab},
                        {"Enter", keys::Enter}, {"Esc", keys::Esc}, {"Space", keys::Space}});
    // How the screen reads input (WantInput's kinds).
    js += Group("kind", {Named("Nothing", InputKind::Nothing), Named("PlayKeys", InputKind::PlayKeys),
                         Named("Answer", InputKind::Answer), Named("AnyKey", InputKind::AnyKey),
                         Named("Text", InputKind::Text), Named("Digits", InputKind::Digits),
                         Named("Mouse", InputKind::Mouse)});
    // The events the page queues, and the mouse driver's button bits they carry.
    js += Group("event", {Named("KeyDown", page::Event::KeyDown), Named("MouseMove", page::Event::MouseMove),
                          Named("MouseButton", page::Event::MouseButton), Named("PadState", page::Event::PadState)});
    // The viewer's controls the page sends the program playing a replay.
    js += Group("watch", {Named("Pause", page::WatchCommand::Pause), Named("Speed", page::WatchCommand::Speed),
                          Named("Step", page::WatchCommand::Step), Named("Jump", page::WatchCommand::Jump),
                          Named("Seek", page::WatchCommand::Seek)});
    js += Group("button", {{"Left", MouseInput::Left}, {"Right", MouseInput::Right}});
    // What a host key asks of the page.
    js += Group("effect", {Named("ToggleFullScreen", keys::Effect::ToggleFullScreen), Named("Mute", keys::Effect::Mute),
                           Named("VolumeDown", keys::Effect::VolumeDown), Named("VolumeUp", keys::Effect::VolumeUp),
                           Named("Screenshot", keys::Effect::Screenshot), Named("Replays", keys::Effect::Replays)});
    // A held key's repeat, in milliseconds.
    js += Group("repeat", {{"DelayMs", keys::RepeatDelayMicros / 1000.0}, {"EveryMs", keys::RepeatEveryMicros / 1000.0}});
    js += "});\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << js;
    out.close();
    if (!out) {
        std::fprintf(stderr, "page_codes: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
