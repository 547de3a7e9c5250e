#include "frame_loop.h"

#include <algorithm>

#include "machine.h"

namespace {
// Less than this ahead is not worth a sleep.
constexpr uint64_t ShortestSleepMicros = 1000;
}  // namespace

void FrameLoopHost::StartPace()
{
    startedAt_ = RealMicros();
    lastTurn_ = startedAt_;
    pace_.Start(startedAt_);
}

void FrameLoopHost::ResumePace(uint64_t now)
{
    pace_.Resume(RealMicros(), now);
    lastTurn_ = RealMicros();
}

void FrameLoopHost::RestartPaceAt(uint64_t now)
{
    pace_.Start(RealMicros(), now);
    lastTurn_ = RealMicros();
    nextFrame_ = now;
    lastEmulated_ = now;
}

void FrameLoopHost::Advance(uint64_t now)
{
    if (now < nextFrame_) return;
    lastEmulated_ = now;
    nextFrame_ = now + machine::FrameMicros;
    TakeInput();
    HoldWhileLeft(now);
    RenderAudio(now);
    // While catching up, frames come faster than the eye needs: show about 60 a second.
    // What a key or a click just changed is shown at once.
    uint64_t real = RealMicros();
    if (real - lastShown_ >= machine::FrameMicros * 3 / 4 || inputWaiting_) {
        inputWaiting_ = false;
        lastShown_ = real;
        Present();
    }
    KeepPace(now);
}

void FrameLoopHost::KeepPace(uint64_t now)
{
    // Emulated time never runs more than a frame ahead of real time, whatever arrives
    // during the sleep: a long delay lasts its length. Input taken meanwhile reaches the
    // program as soon as no more than a frame is left, not a frame later.
    for (;;) {
        uint64_t ahead = pace_.Ahead(RealMicros(), now);
        if (ahead < ShortestSleepMicros || (inputWaiting_ && ahead <= machine::FrameMicros)) break;
        if (Sleep(ahead)) inputWaiting_ = true;
        HoldWhileLeft(now);
        lastTurn_ = RealMicros();
    }
    if (RealMicros() - lastTurn_ >= longestTurnMicros_) {
        GiveTurn();
        lastTurn_ = RealMicros();
    }
}

void FrameLoopHost::HoldWhileLeft(uint64_t now)
{
    if (!PlayerLeft()) return;
    // In the middle of a delay, the part real time has not yet reached is served afterwards.
    const uint64_t reached = std::min(now, EmulatedNow());
    WaitWhileLeft();
    ResumePace(reached);
}

bool FrameLoopHost::ComposePicture(bool cursorAllowed)
{
    bool cursorOn = cursorAllowed && frame::CursorShown(RealMicros() / 1000);
    composer_.Update(picture_, changed_, cursorOn);
    if (firstPictureSeen_ || frame::TextMode() ||
        std::none_of(picture_.pixels.begin(), picture_.pixels.end(), [](uint8_t c) { return c != 0; }))
        return false;
    firstPictureSeen_ = true;
    return true;
}
