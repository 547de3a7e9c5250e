// The frame loop of the hosts a player watches (the window and the page): every
// machine::FrameMicros of emulated time a frame takes the input, renders the
// speaker's wave, shows the picture when it is due and keeps emulated time in
// step with real time. Each host supplies the pieces it does its own way.
#pragma once

#include <cstdint>
#include <vector>

#include "frame.h"
#include "host.h"
#include "pace_reckoning.h"

class FrameLoopHost : public Host {
public:
    void Advance(uint64_t nowMicros) final;

protected:
    // The host's clock, in microseconds.
    virtual uint64_t RealMicros() = 0;
    // Takes what the player did since the last call.
    virtual void TakeInput() = 0;
    virtual void RenderAudio(uint64_t nowMicros) = 0;
    virtual void Present() = 0;
    // Sleeps for about micros (at least a millisecond); true if input arrived and was
    // taken before the time was up.
    virtual bool Sleep(uint64_t micros) = 0;
    // Running behind for a while: lets the host's surroundings have their turn.
    virtual void GiveTurn() {}
    // The player is away (focus lost, minimised, hidden, the controller pulled out)
    // and the game is to wait.
    virtual bool PlayerLeft() { return false; }
    // Waits until PlayerLeft() no longer holds; the frame loop keeps the machine where it stood.
    virtual void WaitWhileLeft() {}

    // Emulated time 0 is now.
    void StartPace();
    // Goes on from emulated time nowMicros after it stood still (the player left the
    // window or the page): the time of day catches up with the wall clock by whole minutes.
    void ResumePace(uint64_t nowMicros);
    // Emulated time was set to nowMicros (backwards, or far on): frames and pace go on
    // from there, the time of day left as it was set.
    void RestartPaceAt(uint64_t nowMicros);
    // Brings picture_ and changed_ up to date, the text cursor shown in its blink's
    // on phase if cursorAllowed; true the first time the picture is graphics that
    // are not all black (the first menu frame, for the start-up figure).
    bool ComposePicture(bool cursorAllowed);
    // The last frame's emulated time, and the real time since StartPace.
    uint64_t LastEmulated() const { return lastEmulated_; }
    uint64_t RealSinceStart() { return RealMicros() - startedAt_; }
    // The real time by which emulated time reaches the next frame.
    uint64_t NextFrameDue() const { return pace_.RealAt(nextFrame_); }
    // The emulated time real time stands for now.
    uint64_t EmulatedNow() { return pace_.EmulatedAt(RealMicros()); }

    frame::Picture picture_;
    std::vector<ChangedSpan> changed_;
    // Running behind, the host's surroundings still get a turn this often (GiveTurn).
    uint64_t longestTurnMicros_ = 50000;

private:
    void KeepPace(uint64_t nowMicros);
    // While the player is away, emulated time stands where real time had brought it,
    // however much of a delay that booked up to nowMicros is still to come.
    void HoldWhileLeft(uint64_t nowMicros);

    PaceReckoning pace_;
    frame::Composer composer_;
    uint64_t nextFrame_ = 0;
    uint64_t lastEmulated_ = 0;
    uint64_t startedAt_ = 0;
    uint64_t lastShown_ = 0;
    uint64_t lastTurn_ = 0;
    bool inputWaiting_ = false;  // input taken while sleeping, its effect not yet shown
    bool firstPictureSeen_ = false;
};
