// The page's keys with their modifiers: what reaches the keyboard buffer, and
// what the host is asked.
#include <gtest/gtest.h>

#include <vector>

#include "console.h"
#include "machine.h"
#include "page_keys.h"

namespace {

// The page's keys: what reaches the keyboard buffer, and what the host is asked.
TEST(PageKeys, ControlLettersAltGrAndNamedKeys)
{
    struct Case {
        const char* key;
        bool ctrl, alt;
        std::vector<int> codes;  // what the program reads
        keys::Effect effect;
    } cases[] = {
        {"a", false, false, {'a'}, keys::Effect::None},
        {"ñ", false, false, {0xA4}, keys::Effect::None},
        {"c", true, false, {3}, keys::Effect::None},
        {"C", true, false, {3}, keys::Effect::None},  // Ctrl+Shift+C
        {"@", true, true, {'@'}, keys::Effect::None},  // AltGr as Ctrl+Alt
        {"x", false, true, {}, keys::Effect::None},  // Alt alone types nothing
        {"Dead", false, false, {}, keys::Effect::None},
        {"Shift", false, false, {}, keys::Effect::None},
        {"Enter", false, false, {13}, keys::Effect::None},
        {"Enter", false, true, {}, keys::Effect::ToggleFullScreen},
        {"ArrowUp", false, false, {0, 72}, keys::Effect::None},
        {"F5", false, false, {0, 63}, keys::Effect::None},
        {"F10", false, false, {}, keys::Effect::VolumeUp},  // the host's, never the program's
        {"F13", false, false, {}, keys::Effect::None},
        {"Pause", true, false, {3}, keys::Effect::None},  // Ctrl-Break
    };
    for (const Case& c : cases) {
        machine::Reset();
        EXPECT_EQ(keys::PressPageKey(c.key, c.ctrl, c.alt), c.effect) << c.key;
        std::vector<int> read;
        while (KeyPressed()) read.push_back(ReadKey());
        EXPECT_EQ(read, c.codes) << c.key << (c.ctrl ? " with Ctrl" : "") << (c.alt ? " with Alt" : "");
    }
}

}  // namespace
