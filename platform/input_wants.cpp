/*
 * Keeps one record of how the loop now waiting reads its input, set through WantInput and read
 * back as a struct or as words. The revision goes up only on a real change, so a reader can
 * compare that number instead of the key lists.
 */
#include <string>

#include "console.h"
#include "key_codes.h"
#include "machine.h"

namespace {
machine::InputWants wants;

const char* KindName(InputKind kind)
{
    switch (kind) {
    case InputKind::Nothing: return "nothing";
    case InputKind::PlayKeys: return "play";
    case InputKind::Answer: return "answer";
    case InputKind::AnyKey: return "any";
    case InputKind::Text: return "text";
    case InputKind::Digits: return "digits";
    case InputKind::Mouse: return "mouse";
    }
    return "?";
}

std::string KeyName(char code)
{
    switch (uint8_t(code)) {
    case keys::Space: return "Space";
    case keys::Esc: return "Esc";
    case keys::Enter: return "Enter";
    case keys::Backspace: return "Backspace";
    default: return std::string(1, code);
    }
}
}  // namespace

void WantInput(InputKind kind, std::string_view keys)
{
    // A repeated request ends here, before the string is assigned or the revision moves.
    if (kind == wants.kind && keys == wants.keys) return;
    wants.kind = kind;
    wants.keys.assign(keys);
    ++wants.revision;
}

namespace machine {

const InputWants& CurrentInputWants() { return wants; }

std::string DescribeInputWants()
{
    std::string text = KindName(wants.kind);
    // Answer with the keys y and Esc comes out as "answer y Esc".
    for (char code : wants.keys) text += " " + KeyName(code);
    return text;
}

}  // namespace machine
