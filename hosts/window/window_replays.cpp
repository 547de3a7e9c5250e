// The window's side of watching replays: the viewer's picture on the window,
// its sound through the window's audio, and SDL's events as the viewer's keys.
#include <SDL.h>

#include "replay_fork_engine.h"
#include "sdl_keys.h"
#include "replay_viewer.h"
#include "volume.h"
#include "window_host.h"

namespace {

// The viewer's keys: those that type nothing, and the space that pauses.
std::optional<keys::Named> ViewerKey(SDL_Keycode key)
{
    if (key == SDLK_SPACE) return keys::Named::Space;
    return NamedKey(key);
}

}  // namespace

void WindowHost::Note(const std::string& text)
{
    title_.Note(text, RealMicros());
    ShowTitle();
}

bool WindowHost::TakeViewerEvents(ReplayViewer& viewer)
{
    bool acted = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) wait_.WatchControllers();
        if (pads_.Take(e)) continue;
        int x, y;
        switch (e.type) {
        case SDL_QUIT: Close();
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_TAB && records_ && viewer.Listing() && !viewer.LeavesAfter()) {
                boardAsked_ = true;
            } else if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                if (!e.key.repeat) ToggleFullScreen();
            } else if (auto key = ViewerKey(e.key.keysym.sym)) {
                viewer.Key(*key);
            }
            acted = true;
            break;
        case SDL_TEXTINPUT:
            if (e.text.text[0] != ' ') viewer.Typed(e.text.text[0]);
            acted = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            surface_.ToScreen(e.button.x, e.button.y, x, y);
            if (e.button.button == SDL_BUTTON_LEFT) viewer.Click(x, y);
            acted = true;
            break;
        case SDL_WINDOWEVENT:
            focus_.Take(e.window.event);
            exposed_ = true;
            acted = true;
            break;
        default: break;  // the pointer's moves, a key let go: nothing to show
        }
    }
    return acted;
}

bool WindowHost::WatchReplays(const std::string& path, std::string* whyNot)
{
    ReplayViewer viewer(std::make_unique<ForkEngine>());
    viewer.ShowList(replay::DefaultShelf());
    if (records_) viewer.SetListKey("Tab: récords de todos");
    if (!path.empty() && !viewer.Watch(path, true)) {
        if (whyNot) *whyNot = viewer.Message();
        return false;
    }
    if (audio_) SDL_ClearQueuedAudio(audio_);
    title_.Note("repeticiones: Esc vuelve al juego", RealMicros());
    std::vector<ChangedSpan> all(ScreenHeight, ChangedSpan{0, ScreenWidth - 1});
    uint64_t last = RealMicros();
    uint64_t due = last;  // the next frame's moment while playing: one every FrameMicros
    bool wasAudible = false;
    bool changed = true;  // the first picture
    boardAsked_ = false;
    while (!viewer.Done() && !boardAsked_) {
        if (closeAsked_) Close();
        // Playing, the wait ends when the next frame is due (the sound is topped up with it),
        // less than a millisecond early; the list, a pause or the end change only with the
        // player's input, and the wait is for that alone.
        const bool moving = viewer.Moving();
        int timeoutMs = -1;
        if (changed) {
            timeoutMs = 0;
        } else if (moving) {
            const uint64_t now = RealMicros();
            timeoutMs = due > now ? int((due - now) / 1000) : 0;
        }
        if (wait_.Wait(timeoutMs)) changed |= TakeViewerEvents(viewer);
        const uint64_t now = RealMicros();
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
        const bool audible = audio_ && viewer.Audible() && !settings_.muted;
        const uint64_t reached = viewer.Reached();
        auto soundAfresh = [&] {
            replayWave_ = SpeakerWave{};
            replayWave_.SetSampleRate(wave_.SampleRate());
            replayWave_.SetModel(settings_.speaker);
            replayWave_.Skip(reached);
        };
        if (audible && !wasAudible) {
            SDL_ClearQueuedAudio(audio_);
            soundAfresh();
        }
        wasAudible = audible;
        for (const auto& [at, hz] : viewer.TakeSpeakerChanges())
            if (audible) replayWave_.Change(std::max(at, replayWave_.RenderedUpTo()), hz);
        // A jump back starts the sound afresh there; a jump on is not played through.
        if (audible && reached + 1000 < replayWave_.RenderedUpTo()) soundAfresh();
        if (audible && reached > replayWave_.RenderedUpTo() + 200'000) replayWave_.Skip(reached);
        if (audible) QueueSound(replayWave_, reached);
        surface_.Show(window_, viewer.Picture(), all, exposed_);
        exposed_ = false;
        const std::string title = "TRIQUEL: " + viewer.Status();
        if (title != shownTitle_) SDL_SetWindowTitle(window_, (shownTitle_ = title).c_str());
    }
    if (audio_) SDL_ClearQueuedAudio(audio_);
    // Back to the session as it stood: its picture whole, its time going on from where it waited.
    exposed_ = true;
    Present();
    ResumePace(LastEmulated());
    frameGapFrom_ = 0;
    if (boardAsked_) {
        boardAsked_ = false;
        WatchBoard();
    }
    return true;
}
