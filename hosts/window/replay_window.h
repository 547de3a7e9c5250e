// What watching replays asks of the window it is shown in: the player's input
// handed to the viewer, the picture and the title, the window's sound, and the
// way back to the session.
#pragma once

#include <cstdint>
#include <string>

#include "frame.h"
#include "speaker_wave.h"

class ReplayViewer;

class ReplayWindow {
public:
    // Waits up to timeoutMs (-1: until something comes) and hands the viewer the keys and
    // clicks that came; true if any came or the window changed. A close ends the program.
    virtual bool TakeViewerInput(ReplayViewer& viewer, int timeoutMs) = 0;
    // Real time in µs, on the window's clock.
    virtual uint64_t RealMicros() = 0;
    // Whether a replay's sound is to be heard: the window has sound and is not muted.
    virtual bool Sounding() const = 0;
    // A silent wave at the window's sample rate with the player's speaker model.
    virtual SpeakerWave FreshWave() const = 0;
    // The wave up to nowMicros into the window's sound, at the player's volume.
    virtual void QueueSound(SpeakerWave& wave, uint64_t nowMicros) = 0;
    // Drops whatever sound is queued and not yet heard.
    virtual void ClearSound() = 0;
    // Shows the picture, all of it.
    virtual void ShowWhole(const frame::Picture& picture) = 0;
    // The window's title, as it stands.
    virtual void SetTitle(const std::string& title) = 0;
    // A note in the title for a few seconds once the window shows its own title again.
    virtual void NoteLater(const std::string& text) = 0;
    // The session's picture whole again, its time going on from where it waited.
    virtual void BackToSession() = 0;
    // Whether the player asked, from the list, for the shared board: watching ends.
    virtual bool BoardAsked() const = 0;

protected:
    ~ReplayWindow() = default;
};

// The kept replays in the window, or the replay file at path when given, until the
// player leaves; false with whyNot set (Spanish) when the file cannot be played. The
// list names listKey (the key to the shared board) when it is not empty.
bool WatchReplaysIn(ReplayWindow& window, const std::string& path, std::string* whyNot,
                    const std::string& listKey = "");
