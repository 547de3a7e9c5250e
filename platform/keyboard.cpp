/*
 * Holds typed keys in a ring between PressKey, which adds them, and ReadKey, which takes them. The
 * oldest key is at head, and entry i sits at (head + i) % Capacity. An extended key fills one
 * entry but takes two reads, and pendingScan carries its second half from one to the other.
 * Waiting for a key moves emulated time on through pacing::Poll, which lets the host act.
 */
#include "keyboard.h"

#include "console.h"
#include "input_tap.h"
#include "key_codes.h"
#include "machine.h"
#include "machine_parts.h"
#include "pacing.h"

namespace {
struct Key {
    uint8_t ch;
    uint8_t scan;
};
Key buffer[keyboard::Capacity];
int head = 0, count = 0;
int pendingScan = -1;  // the second code of an extended key already half read
}  // namespace

namespace keyboard {
void Reset()
{
    head = count = 0;
    pendingScan = -1;
}
bool TakeBreakKeys()
{
    // Closes the gaps in place: kept never runs ahead of i, so a write lands only on an entry
    // already read, and the other keys stay in order.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        Key k = buffer[(head + i) % Capacity];
        if (k.ch != keys::CtrlBreak) buffer[(head + kept++) % Capacity] = k;
    }
    bool taken = kept != count;
    count = kept;
    return taken;
}
}  // namespace keyboard

namespace machine {
void PressKey(uint8_t ch, uint8_t scan)
{
    // A dropped key returns before the tap is told, so the tap hears only of keys that entered the
    // buffer.
    if (count >= keyboard::Capacity) return;
    buffer[(head + count) % keyboard::Capacity] = {ch, scan};
    ++count;
    if (InputTap* tap = CurrentInputTap()) tap->KeyPut(ch, scan);
}
void FlushKeys()
{
    keyboard::Reset();
    if (InputTap* tap = CurrentInputTap()) tap->KeysFlushed();
}
std::string KeyBufferPairs(int& scan)
{
    std::string pairs;
    for (int i = 0; i < count; ++i) {
        const Key& k = buffer[(head + i) % keyboard::Capacity];
        pairs += char(k.ch);
        pairs += char(k.scan);
    }
    scan = pendingScan;
    return pairs;
}
void SetKeyBuffer(const std::string& pairs, int scan)
{
    keyboard::Reset();
    // Reset has put head at 0, so plain indexes serve here; an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < pairs.size() && count < keyboard::Capacity; i += 2)
        buffer[count++] = {uint8_t(pairs[i]), uint8_t(pairs[i + 1])};
    pendingScan = scan;
}
}  // namespace machine

bool KeyPressed()
{
    pacing::Poll();
    return pendingScan >= 0 || count > 0;
}

uint8_t ReadKey()
{
    if (pendingScan >= 0) {
        uint8_t scan = uint8_t(pendingScan);
        pendingScan = -1;
        return scan;
    }
    while (count == 0) pacing::Poll();
    Key k = buffer[head];
    head = (head + 1) % keyboard::Capacity;
    --count;
    if (k.ch == 0) pendingScan = k.scan;
    return k.ch;
}

uint8_t UpCase(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 32) : ch; }
