#include "web_watch.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "machine.h"
#include "page_events.h"
#include "player.h"
#include "replay_engine.h"
#include "replay_viewer.h"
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
// The oldest left click on the frame's picture, at data (x, y); 0 when there is none.
// Nothing else the player does there counts: the rest of the page's queue is dropped.
EM_JS(int, web_watch_click, (int* data, int pressType), {
    for (;;) {
        const e = TriquelPage.events.shift();
        if (!e) return 0;
        if (e.type !== pressType || e.data[2] !== 1 || !e.data[3]) continue;
        HEAP32[data >> 2] = e.data[0];
        HEAP32[(data >> 2) + 1] = e.data[1];
        return 1;
    }
});
EM_JS(void, web_watch_leave, (), { TriquelWatch.leave(); });
EM_JS(int, web_watch_hidden, (), { return TriquelPage.paused() ? 1 : 0; });

namespace {

constexpr const char* WatchedFile = "/watched.rep";
// The viewer's turn comes about this often; seeking headless, the page still gets one.
constexpr double TurnMs = 15;

// The page's replay engine: this frame's own program plays the game with
// replay::Play, and the viewer has its turn at each frame of it. Playing on means
// going back to the game; going back stops the play and starts it again, headless
// up to the point.
class FrameEngine : public ReplayEngine {
public:
    bool Open(const replay::Replay& replay, std::string& error) override
    {
        if (!replay::Playable(replay, error)) return false;
        replay_ = replay;
        return true;
    }
    uint64_t RunTo(uint64_t to, uint64_t budgetMicros) override
    {
        wanted_ = std::max(wanted_, to);
        budgetMs_ = double(std::min<uint64_t>(budgetMicros, 1'000'000)) / 1000;
        return position_;
    }
    uint64_t SeekTo(uint64_t to) override
    {
        wanted_ = headlessTo_ = to;
        if (to < position_ || ended_) {
            restart_ = true;
            options_.stopAtMicros = 0;  // the play stops at the end of this frame
        }
        return to;
    }
    const frame::Picture& Picture() const override { return picture_; }
    // The viewer's step, which here cannot wait for the frame: played on to the next
    // frame, then Stepped() says it is there, and Hold() keeps the play there.
    void Step() { stepTo_ = wanted_ = position_ + 1; }
    bool Stepped() const { return position_ >= stepTo_; }
    void Hold() { wanted_ = position_; }
    std::vector<std::pair<uint64_t, int>> TakeSpeakerChanges() override { return std::move(speaker_); }
    bool Ended() const override { return ended_; }
    void Close() override {}

    // Plays until the page removes the frame; turn gives the viewer its turn.
    void Run(const std::function<void()>& turn)
    {
        turn_ = turn;
        options_.onFrame = [this](uint64_t since) { OnFrame(since); };
        options_.onSpeaker = [this](uint64_t since, int hz) { speaker_.push_back({since, hz}); };
        for (;;) {
            restart_ = ended_ = false;
            position_ = 0;
            wanted_ = std::max(wanted_, headlessTo_);
            options_.stopAtMicros = std::numeric_limits<uint64_t>::max();
            const replay::PlayOutcome outcome = replay::Play(replay_, options_);
            if (restart_) continue;
            ended_ = true;
            position_ = replay_.durationMicros;
            Capture();
            const std::string result = replay::DescribeResult(outcome.result).back();
            web_watch_ended(result.c_str(), replay::FirstDifference(replay_.claim, outcome.result).empty());
            // At the end its last screen stays, the viewer's turns going on, until a seek.
            while (!restart_) {
                turn_();
                emscripten_sleep(unsigned(TurnMs));
            }
        }
    }

private:
    void OnFrame(uint64_t since)
    {
        position_ = since;
        const double now = emscripten_get_now();
        if (since < headlessTo_) {
            if (now - lastTurn_ >= 50) {
                emscripten_sleep(0);
                lastTurn_ = emscripten_get_now();
            }
            return;
        }
        if (wanted_ > since) {
            // Playing on to the point wanted (as fast as it goes, say): the viewer's turn,
            // and the page's, still come once the budget of real time is spent.
            if (now - lastTurn_ < budgetMs_) return;
            Capture();
            turn_();
            emscripten_sleep(0);  // the page draws and takes its input
            lastTurn_ = emscripten_get_now();
            return;
        }
        for (;;) {
            Capture();
            turn_();
            lastTurn_ = emscripten_get_now();
            if (restart_ || wanted_ > since) return;
            emscripten_sleep(unsigned(TurnMs));
        }
    }

    void Capture() { frame::Compose(picture_, false); }

    replay::Replay replay_;
    replay::PlayOptions options_;
    std::function<void()> turn_;
    uint64_t position_ = 0, wanted_ = 0, headlessTo_ = 0, stepTo_ = 0;
    bool restart_ = false, ended_ = false;
    double lastTurn_ = 0;
    double budgetMs_ = TurnMs;
    frame::Picture picture_;
    std::vector<std::pair<uint64_t, int>> speaker_;
};

// The viewer's turn: the page's commands and clicks, real time, the sound and the picture.
class Turns {
public:
    Turns(WebHost& host, ReplayViewer& viewer, FrameEngine& engine) : host_(host), viewer_(viewer), engine_(engine) {}

    void operator()()
    {
        if (stepping_ && engine_.Stepped()) {
            stepping_ = false;
            viewer_.Typed('.');  // the viewer takes the frame reached
            engine_.Hold();
        }
        double value = 0;
        while (int command = web_watch_command(&value)) Command(page::WatchCommand(command), value);
        int at[2];
        while (web_watch_click(at, int(page::Event::MouseButton))) viewer_.Click(at[0], at[1]);
        if (viewer_.Done()) web_watch_leave();
        const double now = emscripten_get_now();
        if (web_watch_hidden()) last_ = now;  // the page hidden: the replay waits
        viewer_.Tick(uint64_t(std::max(0.0, now - last_) * 1000));
        last_ = now;
        Sound();
        host_.ShowPicture(viewer_.Picture());
        web_watch_state(double(viewer_.Position()), double(viewer_.Duration()), viewer_.Speed(), viewer_.Paused());
    }

private:
    void Command(page::WatchCommand command, double value)
    {
        using enum page::WatchCommand;
        switch (command) {
        case Pause: viewer_.Key(keys::Named::Space); break;
        case Speed: viewer_.Typed(char('0' + std::clamp(int(value), 0, 8))); break;
        case Step:
            if (!viewer_.Paused()) viewer_.Key(keys::Named::Space);
            engine_.Step();
            stepping_ = true;
            break;
        case Jump: viewer_.Key(value < 0 ? keys::Named::Left : keys::Named::Right); break;
        case Seek: viewer_.SeekTo(uint64_t(std::max(0.0, value))); break;
        default: break;
        }
    }

    // The replay's time goes back at a seek; the sound's clock never does.
    void Sound()
    {
        const uint64_t position = viewer_.Position();
        if (position >= lastPosition_) sound_ += position - lastPosition_;
        lastPosition_ = position;
        for (const auto& [at, hz] : viewer_.TakeSpeakerChanges())
            host_.SpeakerChanged(sound_ - std::min(sound_, position - std::min(position, at)), hz);
        host_.ReplaySound(sound_, viewer_.Audible());
    }

    WebHost& host_;
    ReplayViewer& viewer_;
    FrameEngine& engine_;
    bool stepping_ = false;
    double last_ = emscripten_get_now();
    uint64_t sound_ = 0, lastPosition_ = 0;
};

}  // namespace

bool web_watch::Watching() { return access(WatchedFile, R_OK) == 0; }

void web_watch::Watch(WebHost& host)
{
    auto owned = std::make_unique<FrameEngine>();
    FrameEngine& engine = *owned;
    ReplayViewer viewer(std::move(owned));
    if (!viewer.Watch(WatchedFile, true)) {
        web_watch_refused(viewer.Message().c_str());
        return;
    }
    Turns turns(host, viewer, engine);
    engine.Run([&turns] { turns(); });
}
