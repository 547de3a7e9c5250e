#include "web_watch.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "machine.h"
#include "player.h"
#include "replay_shelf.h"
#include "web_host.h"

// The frame's side (web/replay_watch.js).
// The oldest command of the viewer's controls, 0 when there is none.
EM_JS(int, web_watch_command, (double* value), {
    const command = TriquelWatch.commands.shift();
    if (!command) return 0;
    HEAPF64[value >> 3] = command[1];
    return command[0];
});
EM_JS(void, web_watch_state, (double at, double length, int speed, int paused), {
    TriquelWatch.state(at, length, speed, paused !== 0);
});
EM_JS(void, web_watch_ended, (const char* result, int agrees), { TriquelWatch.ended(UTF8ToString(result), agrees !== 0); });
EM_JS(void, web_watch_refused, (const char* why), { TriquelWatch.refused(UTF8ToString(why)); });
// Nothing the player does in the frame reaches the game: the page's queue is emptied.
EM_JS(void, web_watch_forget_input, (), { TriquelPage.events.length = 0; });
EM_JS(int, web_watch_hidden, (), { return TriquelPage.paused() ? 1 : 0; });

namespace {

constexpr const char* WatchedFile = "/watched.rep";
// The controls' commands, as web/replay_watch.js numbers them.
enum Command { Pause = 1, Speed = 2, Step = 3, Jump = 4, Seek = 5 };
// As fast as it goes, the page still gets a turn and a picture this often.
constexpr double TurnMs = 30;
// Shown at most this often: faster than real time, frames come faster than the eye needs.
constexpr double ShowMs = 15;
// Further behind than this (a slow phone at 8×), the pace starts again from now.
constexpr double BehindMs = 250;

class Viewer {
public:
    Viewer(WebHost& host, const replay::Replay& replay) : host_(host), replay_(replay)
    {
        options_.onFrame = [this](uint64_t since) { OnFrame(since); };
        options_.onSpeaker = [this](uint64_t since, int hz) { host_.SpeakerChanged(Sound(since), hz); };
    }

    void Run()
    {
        for (;;) {
            restart_ = false;
            fresh_ = true;
            lastSince_ = 0;
            options_.stopAtMicros = std::numeric_limits<uint64_t>::max();
            const replay::PlayOutcome outcome = replay::Play(replay_, options_);
            if (!outcome.error.empty()) {
                web_watch_refused(outcome.error.c_str());
                return;
            }
            if (restart_) continue;
            // The end: its last screen stays until the player seeks back into the game.
            host_.ShowNow();
            host_.ReplaySound(mono_, false);
            Report(replay_.durationMicros);
            const std::string result = replay::DescribeResult(outcome.result).back();
            web_watch_ended(result.c_str(), replay::FirstDifference(replay_.claim, outcome.result).empty());
            while (!restart_) {
                emscripten_sleep(50);
                TakeCommands(replay_.durationMicros);
            }
        }
    }

private:
    // The sound's clock, which never goes back when the play starts again after a seek.
    uint64_t Sound(uint64_t since) const { return mono_ + (since - lastSince_); }

    void OnFrame(uint64_t since)
    {
        mono_ = Sound(since);
        lastSince_ = since;
        web_watch_forget_input();
        const double now = emscripten_get_now();
        if (since < target_) {
            // On the way to a point sought: played unseen and unheard, as fast as it goes.
            host_.ReplaySound(mono_, false);
            if (now - lastTurn_ >= TurnMs) Turn(since, now);
            return;
        }
        if (fresh_) {
            fresh_ = false;
            Repace(since);
        }
        host_.ReplaySound(mono_, speed_ == 1 && !paused_);
        if (speed_ != 0 || now - lastTurn_ >= TurnMs || paused_) {
            if (now - lastShown_ >= ShowMs || paused_) Show(since, now);
        }
        TakeCommands(since);
        while (paused_ && !step_ && !restart_ && since >= target_) {
            emscripten_sleep(30);
            if (web_watch_hidden()) continue;
            TakeCommands(since);
            host_.ShowNow();  // the text cursor blinks on
        }
        step_ = false;
        if (!restart_) KeepPace(since);
    }

    void Show(uint64_t since, double now)
    {
        host_.ShowNow();
        lastShown_ = now;
        Report(since);
    }

    void Turn(uint64_t since, double now)
    {
        Report(since);
        emscripten_sleep(0);
        lastTurn_ = now;
        TakeCommands(since);
    }

    void KeepPace(uint64_t since)
    {
        while (web_watch_hidden()) {
            emscripten_sleep(100);
            Repace(since);
        }
        const double now = emscripten_get_now();
        if (speed_ == 0) {
            if (now - lastTurn_ >= TurnMs) Turn(since, now);
            return;
        }
        const double due = paceMs_ + double(since - paceSince_) / 1000.0 / speed_;
        if (now - due > BehindMs) Repace(since);
        else if (due - now >= 1) emscripten_sleep(unsigned(due - now));
        lastTurn_ = emscripten_get_now();
    }

    // Real time now stands for since, at the speed chosen.
    void Repace(uint64_t since)
    {
        paceMs_ = emscripten_get_now();
        paceSince_ = since;
    }

    void TakeCommands(uint64_t since)
    {
        double value = 0;
        while (int command = web_watch_command(&value)) {
            switch (command) {
            case Pause: paused_ = !paused_; break;
            case Speed:
                speed_ = std::clamp(int(value), 0, 8);
                paused_ = false;
                break;
            case Step:
                if (paused_) step_ = true;
                else paused_ = true;
                break;
            case Jump: SeekTo(double(since) + value, since); break;
            case Seek: SeekTo(value, since); break;
            default: break;
            }
            Repace(since);
            Report(since);
        }
    }

    // Shows the play from point on: on from here unseen, or from the start again.
    void SeekTo(double point, uint64_t since)
    {
        target_ = uint64_t(std::clamp(point, 0.0, double(replay_.durationMicros)));
        fresh_ = true;
        step_ = false;
        if (target_ >= since && since < replay_.durationMicros) return;
        restart_ = true;
        options_.stopAtMicros = 0;  // the play stops at the end of this frame
    }

    void Report(uint64_t since) { web_watch_state(double(since), double(replay_.durationMicros), speed_, paused_); }

    WebHost& host_;
    const replay::Replay& replay_;
    replay::PlayOptions options_;
    int speed_ = 1;  // 0: as fast as it goes
    bool paused_ = false, step_ = false;
    uint64_t target_ = 0;  // shown from here on
    bool restart_ = false;
    bool fresh_ = true;  // the first frame shown since a start or a seek
    double paceMs_ = 0;
    uint64_t paceSince_ = 0;
    uint64_t mono_ = 0, lastSince_ = 0;
    double lastTurn_ = 0, lastShown_ = 0;
};

}  // namespace

bool web_watch::Watching() { return access(WatchedFile, R_OK) == 0; }

void web_watch::Watch(WebHost& host)
{
    std::string error;
    const std::optional<replay::Replay> replay = replay::LoadReplay(WatchedFile, error);
    if (!replay) {
        web_watch_refused(error.c_str());
        return;
    }
    Viewer viewer(host, *replay);
    viewer.Run();
}
