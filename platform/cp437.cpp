/*
 * Converts text between UTF-8 and code page 437, one byte per character, going through Unicode
 * code points both ways.
 */
#include "console.h"
#include "cp437_table.h"

std::string Cp437(std::string_view utf8)
{
    std::string out;
    // NextCodePoint moves i past the character it reads, so the loop has no step of its own.
    for (std::size_t i = 0; i < utf8.size();) out += char(cp437::FromCodePoint(cp437::NextCodePoint(utf8, i)));
    return out;
}

std::string Utf8FromCp437(std::string_view text)
{
    std::string out;
    for (char ch : text) {
        uint8_t c = uint8_t(ch);
        char32_t cp = c < 0x80 ? char32_t(c) : cp437::upperHalf[c - 0x80];
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            // Two bytes: é, U+00E9, becomes C3 A9.
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
