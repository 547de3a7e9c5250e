#include "mouse_input.h"

#include <algorithm>

#include "machine.h"

void MouseInput::StartFrame()
{
    changedThisFrame_ = 0;
    while (!waiting_.empty() && !Held(waiting_.front())) {
        Apply(waiting_.front());
        waiting_.pop_front();
    }
}

void MouseInput::Move(int x, int y) { Take({0, false, x, y}); }
void MouseInput::Press(int bit, int x, int y, int holder)
{
    bool heldElsewhere = false;
    for (const auto& [who, bits] : holders_) heldElsewhere |= who != holder && (bits & bit);
    holders_[holder] |= bit;
    Take({heldElsewhere ? 0 : bit, true, x, y});
}

void MouseInput::Release(int bit, int x, int y, int holder)
{
    holders_[holder] &= ~bit;
    bool heldElsewhere = false;
    for (const auto& [who, bits] : holders_) heldElsewhere |= bits & bit;
    Take({heldElsewhere ? 0 : bit, false, x, y});
}

std::size_t MouseInput::ChangesWaiting() const
{
    return std::size_t(std::count_if(waiting_.begin(), waiting_.end(), [](const Event& e) { return e.bit != 0; }));
}

void MouseInput::Take(const Event& e)
{
    if (waiting_.empty() && !Held(e)) {
        Apply(e);
        return;
    }
    // Behind a change that waits, a move only says where the pointer ends up.
    if (e.bit == 0 && waiting_.back().bit == 0) {
        waiting_.back() = e;
        return;
    }
    waiting_.push_back(e);
    if (ChangesWaiting() > MostWaiting) MergeBacklog();
}

void MouseInput::Apply(const Event& e)
{
    if (e.down) held_ |= e.bit;
    else held_ &= ~e.bit;
    changedThisFrame_ |= e.bit;
    machine::MoveMouse(e.x, e.y, held_);
}

void MouseInput::MergeBacklog()
{
    // The oldest whole click goes: a press and the release of the same button after it,
    // so that every button still ends as the player left it.
    for (auto press = waiting_.begin(); press != waiting_.end(); ++press) {
        if (press->bit == 0 || !press->down) continue;
        auto release = std::find_if(press + 1, waiting_.end(),
                                    [&](const Event& e) { return e.bit == press->bit && !e.down; });
        if (release == waiting_.end()) continue;
        const auto at = press - waiting_.begin();
        waiting_.erase(release);
        waiting_.erase(waiting_.begin() + at);
        return;
    }
}
