#include "web_host.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "graphics.h"
#include "machine.h"
#include "machine_parts.h"
#include "page_events.h"
#include "page_keys.h"
#include "web_ranked.h"

// The page's side (web/page.js, web/storage.js).
// The oldest event the page queued, 0 when there is none.
EM_JS(int, web_take_event, (int* data, char* text, int textSize), {
    const e = TriquelPage.events.shift();
    if (!e) return 0;
    for (let i = 0; i < 4; ++i) HEAP32[(data >> 2) + i] = e.data[i] | 0;
    stringToUTF8(e.text || "", text, textSize);
    return e.type;
});
// Rows first to first + count - 1 of the picture changed, between columns left and left + span - 1.
EM_JS(void, web_present, (const uint8_t* rgba, int width, int height, int first, int count, int left, int span), {
    TriquelPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, first, count, left, span);
});
EM_JS(void, web_first_picture, (), { TriquelPage.firstPicture(); });
// The view's size in device pixels and whether it shows whole multiples only.
EM_JS(void, web_view_size, (int* data), {
    const size = TriquelComforts.viewSize();
    for (let i = 0; i < 3; ++i) HEAP32[(data >> 2) + i] = size[i] | 0;
});
// The view's pixels as RGBA, of which count rectangles (x, y, width, height) changed.
EM_JS(void, web_present_view, (const uint32_t* rgba, int width, int height, const int* rects, int count), {
    TriquelComforts.showView(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                             HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4));
});
EM_JS(void, web_frame, (double emulatedMicros), { TriquelPage.log.emulatedMicros = emulatedMicros; });
// How many keys wait in the machine's buffer for the program, counted as the page's input is taken.
EM_JS(void, web_keys_waiting, (int count), { TriquelPage.log.keysWaiting = count; });
// The page's sample rate: 0 before the player's first key or click, -1 while the sound (re)starts.
EM_JS(int, web_audio_rate, (), { return TriquelPage.audioRate(true); });
EM_JS(void, web_audio_quiet, (), { TriquelPage.audioQuiet(); });
// The colours the player chose: palettes::Vision's number.
EM_JS(int, web_colours, (), { return TriquelComforts.settings.colours; });
// The speaker the player chose: 0 the cone, 1 the raw wave, 2 the piezo (speaker_model::Model's order).
EM_JS(int, web_speaker_model, (), { return TriquelComforts.settings.speaker; });
EM_JS(double, web_audio_ahead, (), { return TriquelPage.audioAhead(); });
EM_JS(void, web_audio_play, (const float* samples, int count, double fromMicros), {
    TriquelPage.audioPlay(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), fromMicros);
});
EM_JS(void, web_speaker_changed, (double atMicros, int hz), { TriquelPage.speakerChanged(atMicros, hz); });
EM_JS(void, web_key_effect, (int effect), { TriquelPage.effect(effect); });
EM_JS(int, web_page_left, (), { return TriquelPage.paused() ? 1 : 0; });
EM_JS(void, web_pad_paused, (int paused), { TriquelPage.padPaused(paused); });
// Reads the controller, or looks for one, which the page then also reads every animation
// frame while it is there; 1 when a change was queued.
EM_JS(int, web_check_pad, (), { return TriquelPage.checkPad() ? 1 : 0; });
// The controller's letter picker beside the picture (empty: none).
EM_JS(void, web_picker, (const char* text), { TriquelPage.picker(UTF8ToString(text)); });
// For the tests: presses of the controller's buttons the program was given.
EM_JS(void, web_pad_pressed, (int count), { TriquelPage.log.padPresses += count; });
EM_JS(void, web_program_ended, (int code), { TriquelPage.programEnded(code); });
// Waits up to ms milliseconds (none: the browser's turn); 1 when input ended the wait.
EM_ASYNC_JS(int, web_sleep, (double ms), { return await TriquelWake.sleep(ms); });
EM_ASYNC_JS(void, web_save_files, (), { await Module.triquelSaveFiles(); });
// How the screen reads input and the buffer codes of the keys it acts on, for the keys on screen.
EM_JS(void, web_input_wants, (int kind, const char* keys, int count), {
    TriquelKeys.want(kind, Array.from(HEAPU8.subarray(keys, keys + count)));
});
// The grid of cells the mouse acts on now (size 0: none), for aiming at them by touch.
EM_JS(void, web_cells_wanted, (int left, int top, int size, int columns, int rows), {
    TriquelBoard.cells(size > 0 ? { left, top, size, columns, rows } : null);
});

namespace {
// How long silence is still sent after a tone, so that its end is played out.
constexpr uint64_t SilentTailMicros = 100000;
}  // namespace

void WebHost::Open()
{
    // A turn costs the page one message, and the browser answers a finger only between
    // turns: a turn stays well under the 50 ms that a browser counts as a long task, also
    // on a phone four times slower than this machine.
    longestTurnMicros_ = 8000;
    chdir("/game");
    StartPace();
    Present();
    // The first picture (the whole view drawn) is a turn of its own: the page paints it
    // before the program goes on.
    GiveTurn();
}

uint64_t WebHost::RealMicros() { return uint64_t(emscripten_get_now() * 1000.0); }

bool WebHost::Sleep(uint64_t micros)
{
    // A frame at a time, so that the page left in the middle of a long delay stops it there.
    bool woken = web_sleep(double(std::min(micros, machine::FrameMicros)) / 1000.0) != 0;
    // The controller is read after each wait too: the page's animation frames alone may
    // come too seldom (a busy browser) to see a quick press in a long delay.
    if (!woken && padPlugged_) woken = web_check_pad() != 0;
    if (!woken) return false;
    TakePageEvents();
    return true;
}

void WebHost::GiveTurn() { web_sleep(0); }

void WebHost::TakeInput()
{
    web_frame(double(LastEmulated()));
    mouse_.StartFrame();
    pad_.Update(LastEmulated());
    TellInputWants();
    web_check_pad();
    TakePageEvents();
    web_ranked::Turn();
    std::string picker = padPlugged_ ? picker_.Describe(machine::CurrentInputWants()) : "";
    if (picker != pickerShown_) {
        pickerShown_ = picker;
        web_picker(picker.c_str());
    }
}

void WebHost::TakePageEvents()
{
    int data[4];
    char text[32];
    while (int type = web_take_event(data, text, sizeof text)) {
        switch (page::Event(type)) {
        case page::Event::KeyDown: {
            keys::Effect effect = keys::PressPageKey(text, data[0] != 0, data[1] != 0);
            bool repeats = effect == keys::Effect::VolumeDown || effect == keys::Effect::VolumeUp;
            if (effect != keys::Effect::None && (!data[2] || repeats)) web_key_effect(int(effect));
            break;
        }
        case page::Event::MouseMove:
            mouse_.Move(data[0], data[1]);
            break;
        case page::Event::MouseButton:
            if (data[3]) mouse_.Press(data[2], data[0], data[1]);
            else mouse_.Release(data[2], data[0], data[1]);
            break;
        case page::Event::PadState:
            TakePad(data);
            break;
        default:
            break;
        }
    }
    int scan = 0;
    web_keys_waiting(int(machine::KeyBufferPairs(scan).size() / 2));
}

void WebHost::TakePad(const int* data)
{
    if (data[3]) {
        // None, or pulled out: nothing stays held, and a game in play waits.
        if (padPlugged_ && pad::GameInPlay(machine::CurrentInputWants())) padUnplugged_ = true;
        padPlugged_ = false;
        pad_.ReleaseAll();
        padShown_ = 0;
        return;
    }
    padPlugged_ = true;
    const uint32_t pressed = uint32_t(data[0]);
    web_pad_pressed(__builtin_popcount(pressed & ~padShown_));
    padShown_ = pressed;
    pad_.SetStandardState(pressed, data[1] / 1000.0, data[2] / 1000.0);
}

bool WebHost::PlayerLeft() { return padUnplugged_ || web_page_left(); }

void WebHost::WaitWhileLeft()
{
    // The page takes its turns meanwhile; the game and its clocks stand still. After the
    // controller was pulled out, a key or a button goes on, and does nothing else.
    const bool padPause = padUnplugged_;
    web_pad_paused(padPause);
    padHeld_ = 0;
    while (PlayerLeft()) {
        emscripten_sleep(padUnplugged_ ? 16 : 100);
        if (padUnplugged_) web_check_pad();  // a controller plugged in again is read from here
        int data[4];
        char text[32];
        while (padUnplugged_ && !web_page_left()) {
            int type = web_take_event(data, text, sizeof text);
            const page::Event event = page::Event(type);
            if (event == page::Event::None) break;
            if (event == page::Event::KeyDown || (event == page::Event::MouseButton && data[3])) padUnplugged_ = false;
            if (event == page::Event::PadState && !data[3]) {
                if (data[0] & ~int(padHeld_)) padUnplugged_ = false;
                padHeld_ = uint32_t(data[0]);
                padPlugged_ = true;
            }
        }
    }
    if (!padPause) return;
    web_pad_paused(false);
    // The buttons held when the game went on are held from here, and give nothing.
    pad_.HoldStandardState(padHeld_);
    padShown_ = padHeld_;
}

void WebHost::TellInputWants()
{
    const machine::InputWants& wants = machine::CurrentInputWants();
    if (wants.revision == wantsRevision_) return;
    wantsRevision_ = wants.revision;
    web_input_wants(int(wants.kind), wants.keys.data(), int(wants.keys.size()));
    const machine::CellGrid& c = wants.cells;
    web_cells_wanted(c.left, c.top, c.size, c.columns, c.rows);
}

void WebHost::Present()
{
    if (ComposePicture(true)) web_first_picture();
    // Showing a whole new screen (the view drawn afresh, both canvases put) is about a
    // frame's worth of the browser's time: it gets a turn of its own, apart from the
    // drawing that led to it.
    std::size_t rows = 0;
    for (const ChangedSpan& span : changed_) rows += span.left <= span.right ? 1 : 0;
    if (rows * 2 > changed_.size()) GiveTurn();
    ShowComposed();
}

void WebHost::ShowPicture(const frame::Picture& picture)
{
    picture_ = picture;
    changed_.assign(std::size_t(picture.height), ChangedSpan{0, int16_t(picture.width - 1)});
    ShowComposed();
}

void WebHost::ShowComposed()
{
    // Colours chosen anew show the whole picture in them.
    const auto vision = palettes::Vision(std::clamp(web_colours(), 0, palettes::VisionCount - 1));
    if (vision != vision_) {
        vision_ = vision;
        viewColoured_ = false;
        shown_.clear();
    }
    PresentView();
    // Only the pixels that changed are converted and sent, each run of changed rows as
    // one rectangle: a frame in which nothing changed (the pointer still, say) sends
    // nothing, and the menu's fractal a few pixels, not the rows between them.
    const int height = picture_.height;
    const std::size_t width = std::size_t(picture_.width);
    rgba_.resize(picture_.pixels.size() * 4);
    const uint32_t* palette = palettes::Colours(vision_);
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = palette[i];
        const uint8_t bytes[4] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        std::memcpy(&rgbaWords_[i], bytes, 4);
    }
    auto convert = [&](int y, int left, int right) {
        const std::size_t from = std::size_t(y) * width + std::size_t(left);
        uint8_t* out = &rgba_[from * 4];
        for (std::size_t i = from; i <= std::size_t(y) * width + std::size_t(right); ++i, out += 4)
            std::memcpy(out, &rgbaWords_[picture_.pixels[i] & 15], 4);
    };
    const bool whole = shown_.size() != picture_.pixels.size();
    if (whole) shown_ = picture_.pixels;
    int first = -1, left = 0, right = 0;  // the run of changed rows being gathered
    auto send = [&](int end) {
        if (first >= 0) web_present(rgba_.data(), picture_.width, height, first, end - first, left, right - left + 1);
        first = -1;
    };
    for (int y = 0; y < height; ++y) {
        int from = 0, to = picture_.width - 1;
        if (!whole) {
            const ChangedSpan& span = changed_[std::size_t(y)];
            from = span.left;
            to = span.right;
            const std::size_t at = std::size_t(y) * width + std::size_t(std::max(from, 0));
            if (from > to || std::memcmp(&shown_[at], &picture_.pixels[at], std::size_t(to - from + 1)) == 0) {
                send(y);
                continue;
            }
            std::memcpy(&shown_[at], &picture_.pixels[at], std::size_t(to - from + 1));
        }
        convert(y, from, to);
        if (first < 0) {
            first = y;
            left = from;
            right = to;
        } else {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }
    send(height);
}

void WebHost::PresentView()
{
    int size[3];
    web_view_size(size);
    const int width = std::max(0, size[0]), height = std::max(0, size[1]);
    if (width == 0 || height == 0) return;
    if (!viewColoured_) {
        // RGBA in memory: red in the lowest byte of each pixel.
        const uint32_t* palette = palettes::Colours(vision_);
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i) {
            const uint32_t rgb = palette[i];
            colours[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
        view_.SetColours(colours);
        viewColoured_ = true;
    }
    view_.SetWholeMultiples(size[2] != 0);
    viewPixels_.resize(std::size_t(width) * std::size_t(height));
    const auto& rects = view_.Update(viewPixels_.data(), width, height, width * 4, picture_, changed_, false);
    if (rects.empty()) return;
    viewRects_.clear();
    for (const auto& r : rects) viewRects_.insert(viewRects_.end(), {r.x, r.y, r.width, r.height});
    web_present_view(viewPixels_.data(), width, height, viewRects_.data(), int(rects.size()));
}

void WebHost::SpeakerChanged(uint64_t now, int hz)
{
    wave_.Change(now, hz);
    web_speaker_changed(double(now), hz);
}

void WebHost::RenderAudio(uint64_t now)
{
    // Silence need not be sent once a tone's tail has been: with nothing scheduled the
    // page plays nothing, and it may rest its audio until the next tone.
    if (!wave_.Silent()) {
        soundedAt_ = now;
    } else if (now - soundedAt_ > SilentTailMicros) {
        web_audio_quiet();
        wave_.Skip(now);
        return;
    }
    // Before the player's first key or click the page may make no sound: the
    // wave moves on in silence, keeping the tone the changes left.
    // While the sound starts (a few milliseconds) the wave waits, to be played late rather than lost.
    int rate = web_audio_rate();
    if (rate < 0 && now - wave_.RenderedUpTo() < 500000) return;
    if (rate <= 0 || web_audio_ahead() > 0.5) {
        wave_.Skip(now);
        return;
    }
    if (rate != wave_.SampleRate()) wave_.SetSampleRate(rate);
    // The volume and the mute follow in the page's gain, after the speaker model.
    wave_.SetModel(speaker_model::Model(std::clamp(web_speaker_model(), 0, 2)));
    uint64_t from = wave_.RenderedUpTo();
    wave_.Render(now, audioBuffer_);
    if (!audioBuffer_.empty()) web_audio_play(audioBuffer_.data(), int(audioBuffer_.size()), double(from));
}

void WebHost::ReplaySound(uint64_t now, bool audible)
{
    if (audible) {
        RenderAudio(now);
        return;
    }
    wave_.Skip(now);
    web_audio_quiet();
}

void WebHost::FileSaved() { web_save_files(); }

void WebHost::ProgramEnded(int exitCode)
{
    // The last screen stays on the canvas, as a DOS screen kept it.
    Present();
    web_program_ended(exitCode);
}

void WebHost::Shutdown() {}
