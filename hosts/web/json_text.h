// Text handed to the page's JavaScript as JSON, which its answers are read as.
#pragma once

#include <cstdio>
#include <string>

namespace json_text {

// Appends text (UTF-8) to out as a JSON string, quotes and escapes included.
inline void AppendString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

}  // namespace json_text
