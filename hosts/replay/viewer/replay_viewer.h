// The kept replays and the viewer's controls, the same in every host: the list
// (game, date, name, result), then the replay in the picture with a bar of
// controls at the foot: pause and go on, 1×, 2×, 4×, 8× and as fast as the
// machine goes, a frame at a time, back and forward by 10 s, and any point by
// a click on the bar. The host feeds it keys, clicks and real time, and shows
// Picture(); the replay's sound comes through TakeSpeakerChanges at 1×.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame.h"
#include "key_input.h"
#include "replay_engine.h"
#include "replay_shelf.h"

class ReplayViewer {
public:
    // The keys 1, 2, 4 and 8 choose those speeds, 0 as fast as the machine goes.

    explicit ReplayViewer(std::unique_ptr<ReplayEngine> engine) : engine_(std::move(engine)) {}
    // Shows the replays kept in dir, newest first.
    void ShowList(const std::string& dir);
    // Plays the replay file at path at once (leaving goes back to the list, or out
    // when opened this way); false with Message() set if it cannot be played.
    bool Watch(const std::string& path, bool leaveAfter);

    // A named key, a typed character, a left click on the picture's pixel.
    void Key(keys::Named key);
    void Typed(char ch);
    void Click(int x, int y);
    // A host's own key shown in the list's heading ("Tab: ..."); empty for none.
    void SetListKey(const std::string& text) { listKey_ = text; }
    // The list is shown (no replay playing); a replay opened to leave after it.
    bool Listing() const { return !playing_; }
    bool LeavesAfter() const { return leaveAfter_; }
    // Real time went by: the replay plays on at its speed.
    void Tick(uint64_t realMicros);
    // Goes to the point to (µs since the start) of the replay playing, as a click on the bar does.
    void SeekTo(uint64_t to) { if (playing_) Seek(to); }

    // The player asked to leave the viewer.
    bool Done() const { return done_; }
    // What the viewer shows now: the list, or the replay with its bar.
    const frame::Picture& Picture();
    // The replay's speaker changes to sound since the last call (µs of replay time, Hz),
    // and the replay time reached; none while not playing at 1×.
    std::vector<std::pair<uint64_t, int>> TakeSpeakerChanges();
    bool Audible() const { return playing_ && !paused_ && speed_ == 1; }
    // The replay plays on by itself, so a host ticks the viewer every frame; otherwise (the
    // list, paused, at the end) only the player's keys and clicks change what it shows.
    bool Moving() const { return playing_ && !paused_ && !engine_->Ended(); }
    uint64_t Position() const { return position_; }
    // Where real time at the chosen speed has got to, never past the frame shown: what the
    // sound has reached (the frame shown may be a whole delay on, its changes known already).
    uint64_t Reached() const { return std::min(target_, position_); }
    uint64_t Duration() const { return duration_; }
    // 1, 2, 4 or 8, 0 as fast as the machine goes; and whether paused (for a host's own controls).
    int Speed() const { return speed_; }
    bool Paused() const { return paused_; }
    // The last thing that went wrong, in Spanish; empty if nothing did.
    const std::string& Message() const { return message_; }
    // Where the title bar would say what is shown: "repetición 1:02 / 5:10 ×2".
    std::string Status() const;

private:
    void Seek(uint64_t to);
    // Takes the engine's speaker changes: kept to sound when audible, else only followed.
    void TakeFromEngine();
    void DrawList();
    void DrawBar();

    std::unique_ptr<ReplayEngine> engine_;
    std::string dir_;
    std::vector<replay::ShelfEntry> entries_;
    // What each one's play computed (nothing when not known yet), the list showing that.
    std::vector<std::optional<replay::Result>> played_;
    int selected_ = 0;
    int top_ = 0;
    bool playing_ = false;
    bool leaveAfter_ = false;
    bool done_ = false;
    bool paused_ = false;
    int speed_ = 1;
    uint64_t position_ = 0;  // the frame shown
    uint64_t target_ = 0;    // where real time at the chosen speed has got to
    uint64_t duration_ = 0;
    // The bar shows while paused, at the end, and for a while after each key or click.
    uint64_t realNow_ = 0;
    uint64_t barUntil_ = 0;
    // The speaker: its changes still to sound, its pitch at the frame reached, and whether
    // the host must be told that pitch first (after a seek or a stretch not heard).
    std::vector<std::pair<uint64_t, int>> heard_;
    int hzNow_ = 0;
    bool resync_ = true;
    uint64_t heardFrom_ = 0;  // changes before this (played on the way to a seek) are not sounded
    replay::Result claim_;
    std::string message_;
    std::string listKey_;
    frame::Picture picture_;
};
