// Watching replays in the window: the viewer ticked on real time a frame at a
// time while it plays, its picture and status shown, its sound at 1× kept on the
// replay's own time.
#include <algorithm>
#include <memory>

#include "machine.h"
#include "replay_fork_engine.h"
#include "replay_viewer.h"
#include "replay_window.h"

bool WatchReplaysIn(ReplayWindow& window, const std::string& path, std::string* whyNot, const std::string& listKey)
{
    ReplayViewer viewer(std::make_unique<ForkEngine>());
    viewer.ShowList(replay::DefaultShelf());
    if (!listKey.empty()) viewer.SetListKey(listKey);
    if (!path.empty() && !viewer.Watch(path, true)) {
        if (whyNot) *whyNot = viewer.Message();
        return false;
    }
    window.ClearSound();
    window.NoteLater("repeticiones: Esc vuelve al juego");
    uint64_t last = window.RealMicros();
    uint64_t due = last;  // the next frame's moment while playing: one every FrameMicros
    SpeakerWave wave;     // the replay's sound, on its own time
    bool wasAudible = false;
    bool changed = true;  // the first picture
    while (!viewer.Done() && !window.BoardAsked()) {
        // Playing, the wait ends when the next frame is due (the sound is topped up with it),
        // less than a millisecond early; the list, a pause or the end change only with the
        // player's input, and the wait is for that alone.
        const bool moving = viewer.Moving();
        int timeoutMs = -1;
        if (changed) {
            timeoutMs = 0;
        } else if (moving) {
            const uint64_t now = window.RealMicros();
            timeoutMs = due > now ? int((due - now) / 1000) : 0;
        }
        changed |= window.TakeViewerInput(viewer, timeoutMs);
        const uint64_t now = window.RealMicros();
        const bool frameDue = moving && now + 1000 > due;
        if (!changed && !frameDue) continue;
        changed = false;
        // Time spent still is not the replay's: it goes on from where it stood.
        viewer.Tick(moving ? now - last : 0);
        last = now;
        // On the same beat; a frame missed (a stall) is not made up.
        if (frameDue || !moving) {
            due += machine::FrameMicros;
            if (due <= now) due = now + machine::FrameMicros;
        }
        // The replay's sound, at 1× only, on the replay's own time as real time reaches it.
        const bool audible = window.Sounding() && viewer.Audible();
        const uint64_t reached = viewer.Reached();
        auto soundAfresh = [&] {
            wave = window.FreshWave();
            wave.Skip(reached);
        };
        if (audible && !wasAudible) {
            window.ClearSound();
            soundAfresh();
        }
        wasAudible = audible;
        // A jump back starts the sound afresh there; a jump on is not played through. Then
        // the changes, which after a jump begin with what the speaker does at the point.
        if (audible && reached + 1000 < wave.RenderedUpTo()) soundAfresh();
        if (audible && reached > wave.RenderedUpTo() + 200'000) wave.Skip(reached);
        for (const auto& [at, hz] : viewer.TakeSpeakerChanges())
            if (audible) wave.Change(std::max(at, wave.RenderedUpTo()), hz);
        if (audible) window.QueueSound(wave, reached);
        window.ShowWhole(viewer.Picture());
        window.SetTitle("TRIQUEL: " + viewer.Status());
    }
    window.ClearSound();
    window.BackToSession();
    return true;
}
