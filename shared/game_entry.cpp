#include "game_entry.h"

#include <cstring>

namespace games {

void Carry::Raw(void* value, std::size_t size)
{
    if (!restoring) {
        bytes.append(static_cast<const char*>(value), size);
        return;
    }
    if (!ok || bytes.size() - at < size) {
        ok = false;
        return;
    }
    std::memcpy(value, bytes.data() + at, size);
    at += size;
}

void Carry::Text(std::string& text)
{
    if (!restoring) {
        bytes += char(text.size());
        bytes += text;
        return;
    }
    if (!ok || at >= bytes.size()) {
        ok = false;
        return;
    }
    const std::size_t n = uint8_t(bytes[at++]);
    if (bytes.size() - at < n) {
        ok = false;
        return;
    }
    text = bytes.substr(at, n);
    at += n;
}

void Carry::Byte(uint8_t& value) { Raw(&value, 1); }

}  // namespace games
