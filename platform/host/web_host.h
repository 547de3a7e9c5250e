// The browser host: the page's canvas showing the screen, the page's keyboard
// and mouse feeding the machine, the speaker through Web Audio, and emulated
// time kept in step with real time by handing the browser its turn (Asyncify).
// The page's side of each call is in web/page.js and web/storage.js.
#pragma once

#include <vector>

#include "frame.h"
#include "host.h"
#include "mouse_input.h"
#include "pace_reckoning.h"
#include "pad_input.h"
#include "scaled_picture.h"
#include "speaker_wave.h"

class WebHost : public Host {
public:
    // Takes the game directory the page made as the current directory.
    void Open();
    void Advance(uint64_t nowMicros) override;
    void SpeakerChanged(uint64_t nowMicros, int hz) override;
    void FileSaved() override;
    void ProgramEnded(int exitCode) override;
    void Shutdown() override;

private:
    void PumpEvents();
    // Tells the page's keys on screen when what the screen reads has changed.
    void TellInputWants();
    void Present();
    // The picture scaled to the page's view, changed pixels only.
    void PresentView();
    void KeepPace(uint64_t nowMicros);
    // While the page is hidden or another window has the focus (the player's setting).
    void WaitWhileLeft(uint64_t nowMicros);
    void RenderAudio(uint64_t nowMicros);

    SpeakerWave wave_;
    std::vector<float> audioBuffer_;
    uint64_t nextFrame_ = 0;
    PaceReckoning pace_;
    uint64_t lastYield_ = 0;
    uint64_t lastShown_ = 0;
    frame::Composer composer_;
    frame::Picture picture_;
    std::vector<ChangedSpan> changed_;
    std::vector<uint8_t> rgba_;
    MouseInput mouse_;
    pad::PadInput pad_{mouse_};
    bool firstPictureSeen_ = false;
    ScaledPicture view_;
    bool viewColoured_ = false;
    std::vector<uint32_t> viewPixels_;
    std::vector<int> viewRects_;
    uint32_t wantsRevision_ = 0;
};
