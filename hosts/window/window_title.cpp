#include "window_title.h"

namespace {
constexpr uint64_t NoteMicros = 4000000;
}

void WindowTitle::Note(const std::string& note, uint64_t now)
{
    note_ = note;
    noteUntil_ = now + NoteMicros;
}

std::string WindowTitle::Text(uint64_t now) const
{
    if (paused_) return why_.empty() ? "TRIQUEL (en pausa)" : "TRIQUEL (en pausa: " + why_ + ")";
    if (now < noteUntil_) return "TRIQUEL: " + note_;
    if (!picker_.empty()) return "TRIQUEL: " + picker_;
    if (practice_) return "TRIQUEL (de práctica)";
    return "TRIQUEL";
}
