// What a host's keys put into the key buffer: the named keys, Ctrl with a
// letter or Pause, typed text, and the names scripts use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "key_input.h"
#include "script.h"
#include "machine.h"

namespace {

using keys::Named;

// Everything waiting in the buffer, each code as it is read.
std::vector<int> Drain()
{
    std::vector<int> codes;
    while (KeyPressed()) codes.push_back(ReadKey());
    return codes;
}

TEST(KeyInput, NamedKeysGiveTheirCodes)
{
    struct Case {
        Named key;
        bool gives;
        int ch, scan;
    } cases[] = {
        {Named::Enter, true, 13, 0},     {Named::Escape, true, 27, 0},    {Named::Backspace, true, 8, 0},
        {Named::Tab, true, 9, 0},        {Named::Space, true, 32, 0},     {Named::Up, true, 0, 72},
        {Named::Down, true, 0, 80},      {Named::Left, true, 0, 75},      {Named::Right, true, 0, 77},
        {Named::Home, true, 0, 71},      {Named::End, true, 0, 79},       {Named::PageUp, true, 0, 73},
        {Named::PageDown, true, 0, 81},  {Named::Insert, true, 0, 82},    {Named::Delete, true, 0, 83},
        {Named::F1, true, 0, 59},        {Named::F5, true, 0, 63},        {Named::F10, true, 0, 68},
        {Named::F11, true, 0, 133},      {Named::F12, true, 0, 134},      {Named::Pause, false, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t ch = 99, scan = 99;
        EXPECT_EQ(keys::Codes(c.key, ch, scan), c.gives) << int(c.key);
        EXPECT_EQ(ch, c.ch) << int(c.key);
        EXPECT_EQ(scan, c.scan) << int(c.key);
    }
}

TEST(KeyInput, PressedWithModifiers)
{
    using keys::Effect;
    struct Case {
        const char* what;
        Named key;
        bool ctrl, alt;
        Effect effect;
        std::vector<int> buffer;
    } cases[] = {
        {"Enter", Named::Enter, false, false, Effect::None, {13}},
        {"Alt+Enter: full screen, nothing typed", Named::Enter, false, true, Effect::ToggleFullScreen, {}},
        {"Ctrl+Enter", Named::Enter, true, false, Effect::None, {13}},
        {"Left: 0, then its scan code", Named::Left, false, false, Effect::None, {0, 75}},
        {"Space: typed through text only", Named::Space, false, false, Effect::None, {}},
        {"Pause alone", Named::Pause, false, false, Effect::None, {}},
        {"Ctrl+Pause: Ctrl-Break", Named::Pause, true, false, Effect::None, {3}},
        {"Alt+F4 goes to the program", Named::F4, false, true, Effect::None, {0, 62}},
    };
    for (const Case& c : cases) {
        machine::Reset();
        EXPECT_EQ(keys::PressNamed(c.key, c.ctrl, c.alt), c.effect) << c.what;
        EXPECT_EQ(Drain(), c.buffer) << c.what;
    }
}

TEST(KeyInput, ControlLettersAndText)
{
    struct Case {
        const char* what;
        void (*press)();
        std::vector<int> buffer;
    } cases[] = {
        {"Ctrl+A", [] { keys::PressControlLetter('a'); }, {1}},
        {"Ctrl+Z", [] { keys::PressControlLetter('z'); }, {26}},
        {"Ctrl with no letter", [] { keys::PressControlLetter('1'); }, {}},
        {"Ctrl with a capital", [] { keys::PressControlLetter('A'); }, {}},
        {"plain text", [] { keys::PressText("Hola 1"); }, {'H', 'o', 'l', 'a', ' ', '1'}},
        {"Spanish letters in code page 437", [] { keys::PressText("ñÑáéíóú¿¡"); },
         {0xA4, 0xA5, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0xA8, 0xAD}},
        {"a character code page 437 lacks", [] { keys::PressText("€"); }, {'?'}},
    };
    for (const Case& c : cases) {
        machine::Reset();
        c.press();
        EXPECT_EQ(Drain(), c.buffer) << c.what;
    }
}

// The names scripts give keys, as the script driver reads them.
TEST(ScriptKeys, NamedAndSingleCharacters)
{
    struct Case {
        const char* name;
        bool known;
        int ch, scan;
    } cases[] = {
        {"Enter", true, 13, 0}, {"Esc", true, 27, 0},      {"Space", true, 32, 0},   {"PgDn", true, 0, 81},
        {"Del", true, 0, 83},   {"F12", true, 0, 134},     {"CtrlBreak", true, 3, 0}, {"Escape", false, 0, 0},
        {"enter", false, 0, 0}, {"F13", false, 0, 0},      {"", false, 0, 0},    {"j", true, 'j', 0},
    };
    for (const Case& c : cases) {
        uint8_t ch = 0, scan = 0;
        EXPECT_EQ(ScriptKey(c.name, ch, scan), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(ch, c.ch) << c.name;
            EXPECT_EQ(scan, c.scan) << c.name;
        }
    }
}

}  // namespace
