// The mouse as a host feeds it to the machine, frame by frame. A program reads the
// buttons' state, not their changes, so a press and its release within one frame
// would never be seen: such a release waits for the next frame.
#pragma once

class MouseInput {
public:
    // The driver's button bits.
    static constexpr int Left = 1, Right = 2;

    // A new frame's events begin.
    void StartFrame() { pressedThisFrame_ = 0; }
    // False for a release of a button pressed in this frame: the host keeps that
    // event, and what follows it, for the next frame.
    bool MayRelease(int bit) const { return (pressedThisFrame_ & bit) == 0; }
    // The pointer at (x, y) on the 640 × 480 screen, the buttons as they are.
    void Move(int x, int y);
    void Press(int bit, int x, int y);
    void Release(int bit, int x, int y);

private:
    int held_ = 0;
    int pressedThisFrame_ = 0;
};
