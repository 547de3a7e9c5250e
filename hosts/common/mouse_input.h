// The mouse as a host feeds it to the machine, frame by frame. A program reads the
// buttons' state, not their changes, so a press and its release within one frame
// would never be seen: a button changes at most once a frame, and a second change,
// with what comes after it, waits for the next. What waits is bounded: a backlog (a bouncing button, an auto-clicker)
// loses its oldest whole clicks, and the host's other input never waits behind it.
// The mouse and each controller hold the buttons on their own: a button stays down
// while any of them holds it.
#pragma once

#include <cstddef>
#include <deque>
#include <map>

class MouseInput {
public:
    // The driver's button bits.
    static constexpr int Left = 1, Right = 2;
    // The most button changes kept waiting for later frames.
    static constexpr std::size_t MostWaiting = 8;

    // A new frame: what waited reaches the machine, up to a second change of a button.
    void StartFrame();
    // The pointer at (x, y) on the 640 × 480 screen, the buttons as they are.
    void Move(int x, int y);
    // A button pressed or let go by a holder: 0 the mouse itself, another number each controller.
    void Press(int bit, int x, int y, int holder = 0);
    void Release(int bit, int x, int y, int holder = 0);
    // Button changes waiting for a later frame.
    std::size_t ChangesWaiting() const;

private:
    struct Event {
        int bit;  // 0 for a move
        bool down;
        int x, y;
    };
    bool Held(const Event& e) const { return (changedThisFrame_ & e.bit) != 0; }
    void Take(const Event& e);
    void Apply(const Event& e);
    void MergeBacklog();

    std::map<int, int> holders_;  // the buttons each holder holds
    std::deque<Event> waiting_;
    int held_ = 0;
    int changedThisFrame_ = 0;
};
