// The browser host: the page's canvas showing the screen, the page's keyboard
// and mouse feeding the machine, the speaker through Web Audio, and emulated
// time kept in step with real time by handing the browser its turn (Asyncify).
// The page's side of each call is in web/page.js and web/storage.js.
#pragma once

#include <string>
#include <vector>

#include "frame_loop.h"
#include "mouse_input.h"
#include "palettes.h"
#include "pad_input.h"
#include "scaled_picture.h"
#include "speaker_wave.h"

class WebHost : public FrameLoopHost {
public:
    // Takes the game directory the page made as the current directory.
    void Open();
    // Puts the screen as it is now on the canvas, between frames (a game's end, a
    // replay's frame).
    void ShowNow() { Present(); }
    // Puts picture on the canvas in place of the machine's screen (the replay viewer's).
    void ShowPicture(const frame::Picture& picture);
    // Emulated time was set to nowMicros (a ranked game's start or end).
    void TimeSet(uint64_t nowMicros) { RestartPaceAt(nowMicros); }
    // A replay's sound (web_watch) up to emulated time now, in silence unless audible.
    void ReplaySound(uint64_t nowMicros, bool audible);
    void SpeakerChanged(uint64_t nowMicros, int hz) override;
    void FileSaved() override;
    void ProgramEnded(int exitCode) override;
    void Shutdown() override;

private:
    uint64_t RealMicros() override;
    void TakeInput() override;
    void RenderAudio(uint64_t nowMicros) override;
    void Present() override;
    // Sends the rows of picture_ that changed since the last picture shown.
    void ShowComposed();
    bool Sleep(uint64_t micros) override;
    void GiveTurn() override;
    // A change of the controller's state the page queued (4 numbers, page.js).
    void TakePad(const int* data);
    // The keys, moves and clicks the page queued, into the machine.
    void TakePageEvents();
    // Tells the page's keys on screen when what the screen reads has changed.
    void TellInputWants();
    // The picture scaled to the page's view, changed pixels only.
    void PresentView();
    // While the page is hidden or another window has the focus (the player's setting).
    bool PlayerLeft() override;
    void WaitWhileLeft() override;

    SpeakerWave wave_;
    std::vector<float> audioBuffer_;
    uint64_t soundedAt_ = 0;  // the last frame in which the speaker sounded
    std::vector<uint8_t> shown_;  // the colour numbers on the canvas
    std::vector<uint8_t> rgba_;
    uint32_t rgbaWords_[16] = {};  // each colour as its RGBA bytes in memory
    MouseInput mouse_;
    pad::LetterPicker picker_;
    pad::PadInput pad_{mouse_, &picker_};
    std::string pickerShown_;  // what the page shows of the picker
    ScaledPicture view_;
    bool viewColoured_ = false;
    palettes::Vision vision_ = palettes::Vision::Usual;  // the colours shown
    std::vector<uint32_t> viewPixels_;
    std::vector<int> viewRects_;
    uint32_t wantsRevision_ = 0;
    bool padPlugged_ = false;
    bool padUnplugged_ = false;  // pulled out in play: the game waits for a key or a button
    uint32_t padHeld_ = 0;       // its buttons held meanwhile
    uint32_t padShown_ = 0;      // the buttons held as the program was last told
};
