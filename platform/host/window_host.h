// The window host: an SDL window showing the screen scaled with its 4:3 shape,
// the keyboard and mouse feeding the machine, the speaker through SDL audio,
// and emulated time kept in step with real time by sleeping.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frame.h"
#include "host.h"
#include "key_input.h"
#include "mouse_input.h"
#include "pace_reckoning.h"
#include "speaker_wave.h"
#include "window_pads.h"
#include "window_focus.h"
#include "window_place.h"
#include "window_settings.h"
#include "window_surface.h"
#include "window_title.h"

class WindowHost : public Host {
public:
    // Opens the window; false if no window can be had.
    bool Open();
    void Advance(uint64_t nowMicros) override;
    void SpeakerChanged(uint64_t nowMicros, int hz) override;
    // Waits on fd until the next frame is due in real time; emulated time catches up with real time.
    uint64_t AwaitReadable(int fd, uint64_t nowMicros) override;
    // Keeps a last text screen the player has not seen up until a key, a click or a close.
    void ProgramEnded(int exitCode) override;
    void Shutdown() override;

private:
    void PumpEvents();
    void Present();
    void KeepPace(uint64_t nowMicros);
    void ToggleFullScreen();
    // What a host key asks for: full screen, the volume, a screenshot.
    void TakeEffect(keys::Effect effect, bool repeat);
    void VolumeChanged();
    // While the player is away from the window: emulated time stands still, the speaker is quiet.
    void WaitWhileLeft(uint64_t nowMicros);
    void ShowTitle();
    void RenderAudio(uint64_t nowMicros);
    void SavePlace();
    window_place::Rect WindowedPlace() const;

    SDL_Window* window_ = nullptr;
    std::string placePath_;
    window_place::Rect windowed_;  // the window's place when not full screen
    SDL_AudioDeviceID audio_ = 0;
    SpeakerWave wave_;
    std::vector<float> audioBuffer_;
    std::size_t deviceSamples_ = 0;  // samples in one of the device's buffers
    uint64_t nextFrame_ = 0;
    PaceReckoning pace_;
    uint64_t openedAt_ = 0;
    uint64_t lastEmulated_ = 0;
    uint64_t firstPictureAt_ = 0;
    frame::Composer composer_;
    frame::Picture picture_;
    std::vector<ChangedSpan> changed_;
    WindowSurface surface_;
    uint64_t lastShown_ = 0;
    bool exposed_ = true;
    bool ended_ = false;
    bool inputWaiting_ = false;  // input taken while sleeping, its effect not yet presented
    uint64_t shownTextRevision_ = 0;  // the text screen as last presented
    bool textShown_ = false;
    MouseInput mouse_;
    WindowPads pads_{mouse_};
    std::string settingsPath_;
    window_settings::Settings settings_;
    WindowFocus focus_;
    WindowTitle title_;
    std::string shownTitle_ = "TRIQUEL";
};
