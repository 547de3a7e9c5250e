// The window host: an SDL window showing the screen scaled with its 4:3 shape,
// the keyboard and mouse feeding the machine, the speaker through SDL audio,
// and emulated time kept in step with real time by sleeping.
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame_loop.h"
#include "key_input.h"
#include "mouse_input.h"
#include "sound_queue.h"
#include "replay_window.h"
#include "records_board.h"
#include "records_client.h"
#include "records_pending.h"
#include "speaker_wave.h"
#include "window_pads.h"
#include "window_focus.h"
#include "window_place.h"
#include "window_settings.h"
#include "window_surface.h"
#include "window_title.h"
#include "window_wait.h"

class ReplayViewer;
namespace replay {
class RankedGame;
struct Replay;
}

class WindowHost : public FrameLoopHost, private ReplayWindow {
public:
    // Opens the window; false if no window can be had (nor, with windowSystemOnly,
    // when SDL would fall back to a driver that shows nothing).
    // answered, if given, is called once the window system has answered and the window is made.
    bool Open(bool windowSystemOnly, void (*answered)() = nullptr);
    // Closes the window as its close button does, from any thread.
    static void AskToClose();
    void SpeakerChanged(uint64_t nowMicros, int hz) override;
    // Waits on fd until the next frame is due in real time; emulated time catches up with real time.
    uint64_t AwaitReadable(int fd, uint64_t nowMicros) override;
    // Keeps a last text screen the player has not seen up until a key, a click or a close.
    void ProgramEnded(int exitCode) override;
    void Shutdown() override;
    // The kept replays in the window (F7), or the replay file at path when given; the
    // session waits meanwhile and goes on as it stood. False with whyNot set (Spanish)
    // when the file cannot be played.
    bool WatchReplays(const std::string& path = "", std::string* whyNot = nullptr);
    // A note in the title for a few seconds (a replay that could not be saved).
    void Note(const std::string& text);

    // The record server of the shared board: fromOption (--records-server) or the
    // settings'; with none, nothing of the shared board is active and nothing is sent.
    void ChooseRecordsServer(const std::string& fromOption);
    bool RecordsActive() const { return records_ != nullptr; }
    // The ranked game in front of the recorder, when a server is chosen.
    void UseRankedGame(replay::RankedGame* ranked);
    // A replay was kept at path: a ranked game's is sent (and waits beside it until sent).
    void ReplayKept(const replay::Replay& played, const std::string& path);
    // "Récords de todos" (Tab in F7's list): the boards, their replays, the ranked games.
    void WatchBoard();

private:
    // The window as watching replays sees it (replay_window.h).
    bool TakeViewerInput(ReplayViewer& viewer, int timeoutMs) override;
    bool Sounding() const override;
    SpeakerWave FreshWave() const override;
    void ClearSound() override;
    void ShowWhole(const frame::Picture& picture) override;
    void SetTitle(const std::string& title) override;
    void NoteLater(const std::string& text) override;
    void BackToSession() override;
    bool BoardAsked() const override { return boardAsked_; }
    // The shared board's part of each frame: answers, timers, pending games, the menu key.
    bool RecordsTick();
    void Tell(const std::string& text, bool bad);
    void After(uint64_t micros, std::function<void()> action);
    void SendPending(const records::Pending& pending);
    void PollSubmission(const std::string& id, int triesLeft);
    void Register(std::function<void()> then);
    void AskChallenge(const std::string& category, bool daily);
    void LoadBoard(RecordsBoard& board);
    bool TakeBoardEvents(RecordsBoard& board);
    void BoardAction(RecordsBoard& board, RecordsBoard::Action action);
    // Opens the board's handle editor (then: what waits for a handle), unless a ranked game
    // or a game waiting to be sent still belongs to the handle there is.
    void OpenHandleEditor(RecordsBoard& board, RecordsBoard::Action then);
    // Registers the handle typed with the server and, once it is the player's, keeps it.
    void ChooseHandle(const std::string& handle);
    // Input: at each frame's start, and whenever it comes while the host sleeps.
    void TakeInput() override;
    bool Sleep(uint64_t micros) override;
    // Hands the program every event SDL holds.
    void PumpEvents();
    [[noreturn]] void Close();
    void Present() override;
    void ToggleFullScreen();
    // What a host key asks for: full screen, the volume, a screenshot.
    void TakeEffect(keys::Effect effect, bool repeat);
    void VolumeChanged();
    bool PlayerLeft() override;
    // While the player is away from the window: the speaker is quiet, the title says so.
    void WaitWhileLeft() override;
    void ShowTitle();
    void RenderAudio(uint64_t nowMicros) override;
    // The wave up to now into the sound queue, a few device buffers ahead of the device
    // after silence; none while silent.
    void QueueSound(SpeakerWave& wave, uint64_t nowMicros) override;
    // What is queued eases out and goes; the next tone starts with its lead again.
    void DropSound();
    // The sound device, opened as first found (false without one); closed while the
    // game is paused and silent, so that SDL's thread does not feed it silence meanwhile.
    bool OpenSoundDevice();
    void RestSoundDevice();
    static void FillSound(void* queue, Uint8* stream, int bytes);
    uint64_t RealMicros() override;
    void SavePlace();
    window_place::Rect WindowedPlace() const;

    SDL_Window* window_ = nullptr;
    std::string placePath_;
    window_place::Rect windowed_;  // the window's place when not full screen
    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audioSpec_{};  // the device's format, as first opened
    bool audioResting_ = false;  // closed for the pause
    SoundQueue sound_;
    bool soundIdle_ = true;  // the wave was silent at the last frame
    SpeakerWave wave_;
    std::vector<float> audioBuffer_;
    uint64_t firstPictureAt_ = 0;
    WindowSurface surface_;
    bool exposed_ = true;
    bool ended_ = false;
    uint64_t shownTextRevision_ = 0;  // the text screen as last presented
    bool textShown_ = false;
    MouseInput mouse_;
    WindowPads pads_{mouse_};
    std::string settingsPath_;
    window_settings::Settings settings_;
    WindowFocus focus_;
    WindowWait wait_;
    WindowTitle title_;
    std::string shownTitle_ = "TRIQUEL";
    static std::atomic<bool> closeAsked_;
    // The longest real time between two frames of play, for the pace log.
    uint64_t frameGapFrom_ = 0;
    uint64_t longestFrameGap_ = 0;

    std::unique_ptr<records::Client> records_;
    std::string recordsSecret_;
    replay::RankedGame* ranked_ = nullptr;
    bool menuKeyPut_ = false;
    bool registered_ = false;
    std::set<std::string> sending_;
    std::vector<std::pair<uint64_t, std::function<void()>>> timers_;
    uint64_t nextPendingTry_ = 0;
    RecordsBoard* board_ = nullptr;  // while shown
    bool boardLeave_ = false, boardReload_ = false, boardAsked_ = false;
    std::string watchPath_;
};
