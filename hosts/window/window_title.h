// The window's title as the player reads it: "TRIQUEL", "TRIQUEL (en pausa)"
// while the game waits for the player to come back, "TRIQUEL (de práctica)"
// while a visit goes on after its ranked game, and for a few seconds a note of
// what a key just did (the volume, where a screenshot went).
#pragma once

#include <cstdint>
#include <string>

class WindowTitle {
public:
    // Paused: "TRIQUEL (en pausa)", or "TRIQUEL (en pausa: why)".
    void SetPaused(bool paused, const std::string& why = "")
    {
        paused_ = paused;
        why_ = why;
    }
    // "TRIQUEL: picker" while the controller's letter picker is offered (empty for none).
    void SetPicker(const std::string& picker) { picker_ = picker; }
    // "TRIQUEL (de práctica)" when no note or picker is due.
    void SetPractice(bool practice) { practice_ = practice; }
    // Shows "TRIQUEL: note" from real time nowMicros for a few seconds.
    void Note(const std::string& note, uint64_t nowMicros);
    // The title due at real time nowMicros.
    std::string Text(uint64_t nowMicros) const;

private:
    bool paused_ = false;
    std::string why_;
    std::string picker_;
    bool practice_ = false;
    std::string note_;
    uint64_t noteUntil_ = 0;
};
