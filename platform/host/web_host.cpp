#include "web_host.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "graphics.h"
#include "key_input.h"
#include "machine.h"

// The page's side (web/page.js, web/storage.js).
EM_JS(int, web_peek_event, (int* data, char* text, int textSize), {
    const e = TriquelPage.events[0];
    if (!e) return 0;
    for (let i = 0; i < 4; ++i) HEAP32[(data >> 2) + i] = e.data[i] | 0;
    stringToUTF8(e.text || "", text, textSize);
    return e.type;
});
EM_JS(void, web_take_event, (), { TriquelPage.events.shift(); });
// Rows first to first + count - 1 of the picture changed.
EM_JS(void, web_present, (const uint8_t* rgba, int width, int height, int first, int count), {
    TriquelPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, first, count);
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
EM_JS(int, web_audio_rate, (), { return TriquelPage.audioRate(); });
EM_JS(double, web_audio_ahead, (), { return TriquelPage.audioAhead(); });
EM_JS(void, web_audio_play, (const float* samples, int count, double fromMicros), {
    TriquelPage.audioPlay(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), fromMicros);
});
EM_JS(void, web_speaker_changed, (double atMicros, int hz), { TriquelPage.speakerChanged(atMicros, hz); });
EM_JS(void, web_key_effect, (int effect), { TriquelPage.effect(effect); });
EM_JS(int, web_page_left, (), { return TriquelPage.paused() ? 1 : 0; });
EM_JS(void, web_program_ended, (int code), { TriquelPage.programEnded(code); });
// The first controller in the standard mapping: its buttons held as bits, the left stick in axes; −1 for none.
EM_JS(int, web_read_pad, (double* axes), {
    const pad = TriquelPage.readPad();
    if (!pad) return -1;
    HEAPF64[axes >> 3] = pad.x;
    HEAPF64[(axes >> 3) + 1] = pad.y;
    return pad.pressed;
});
EM_ASYNC_JS(void, web_save_files, (), { await Module.triquelSaveFiles(); });
// How the screen reads input and the buffer codes of the keys it acts on, for the keys on screen.
EM_JS(void, web_input_wants, (int kind, const char* keys, int count), {
    TriquelKeys.want(kind, Array.from(HEAPU8.subarray(keys, keys + count)));
});

namespace {
// Running behind, the page still gets its turn this often, to stay responsive.
constexpr uint64_t LongestTurnMicros = 50000;

enum EventType { NoEvent = 0, KeyDown = 1, MouseMove = 2, MouseButton = 3 };

uint64_t RealMicros() { return uint64_t(emscripten_get_now() * 1000.0); }

// The page's names of the keys that type nothing (KeyboardEvent.key).
std::optional<keys::Named> NamedKey(std::string_view key)
{
    static constexpr struct {
        std::string_view name;
        keys::Named key;
    } names[] = {
        {"Enter", keys::Named::Enter}, {"Escape", keys::Named::Escape}, {"Backspace", keys::Named::Backspace},
        {"Tab", keys::Named::Tab}, {"ArrowUp", keys::Named::Up}, {"ArrowDown", keys::Named::Down},
        {"ArrowLeft", keys::Named::Left}, {"ArrowRight", keys::Named::Right}, {"Home", keys::Named::Home},
        {"End", keys::Named::End}, {"PageUp", keys::Named::PageUp}, {"PageDown", keys::Named::PageDown},
        {"Insert", keys::Named::Insert}, {"Delete", keys::Named::Delete}, {"Pause", keys::Named::Pause},
        {"F1", keys::Named::F1}, {"F2", keys::Named::F2}, {"F3", keys::Named::F3}, {"F4", keys::Named::F4},
        {"F5", keys::Named::F5}, {"F6", keys::Named::F6}, {"F7", keys::Named::F7}, {"F8", keys::Named::F8},
        {"F9", keys::Named::F9}, {"F10", keys::Named::F10}, {"F11", keys::Named::F11}, {"F12", keys::Named::F12},
    };
    for (const auto& entry : names)
        if (entry.name == key) return entry.key;
    return std::nullopt;
}

// One code point in UTF-8: what the page gives for a key that types a character.
bool OneCharacter(std::string_view key)
{
    if (key.empty()) return false;
    uint8_t lead = uint8_t(key[0]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return key.size() == length;
}

void PressKey(std::string_view key, bool ctrl, bool alt, bool repeat)
{
    if (auto named = NamedKey(key)) {
        keys::Effect effect = keys::PressNamed(*named, ctrl, alt);
        bool repeats = effect == keys::Effect::VolumeDown || effect == keys::Effect::VolumeUp;
        if (effect != keys::Effect::None && (!repeat || repeats)) web_key_effect(int(effect));
        return;
    }
    if (!OneCharacter(key)) return;  // Shift, "Dead" (the composed character follows) …
    char c = key[0];
    if (ctrl && !alt) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        keys::PressControlLetter(c);
    } else if (!alt || ctrl) {
        // Ctrl and Alt together are AltGr on some systems: the character it typed.
        keys::PressText(key);
    }
}
}  // namespace

void WebHost::Open()
{
    chdir("/game");
    lastYield_ = RealMicros();
    pace_.Start(lastYield_);
    Present();
}

void WebHost::Advance(uint64_t now)
{
    if (now < nextFrame_) return;
    nextFrame_ = now + machine::FrameMicros;
    web_frame(double(now));
    pad_.Update(now);
    TellInputWants();
    PumpEvents();
    if (web_page_left()) WaitWhileLeft(now);
    RenderAudio(now);
    uint64_t real = RealMicros();
    if (real - lastShown_ >= machine::FrameMicros * 3 / 4) {
        lastShown_ = real;
        Present();
    }
    KeepPace(now);
}

void WebHost::KeepPace(uint64_t now)
{
    if (uint64_t ahead = pace_.Ahead(RealMicros(), now)) {
        emscripten_sleep(unsigned(ahead / 1000));
        lastYield_ = RealMicros();
        return;
    }
    if (RealMicros() - lastYield_ >= LongestTurnMicros) {
        emscripten_sleep(0);
        lastYield_ = RealMicros();
    }
}

void WebHost::WaitWhileLeft(uint64_t now)
{
    // The page takes its turns meanwhile; the game and its clocks stand still.
    while (web_page_left()) emscripten_sleep(100);
    pace_.Resume(RealMicros(), now);
    lastYield_ = RealMicros();
}

void WebHost::PumpEvents()
{
    mouse_.StartFrame();
    int data[4];
    char text[32];
    while (int type = web_peek_event(data, text, sizeof text)) {
        if (type == MouseButton && !data[3] && !mouse_.MayRelease(data[2])) break;
        web_take_event();
        switch (type) {
        case KeyDown:
            PressKey(text, data[0] != 0, data[1] != 0, data[2] != 0);
            break;
        case MouseMove:
            mouse_.Move(data[0], data[1]);
            break;
        case MouseButton:
            if (data[3]) mouse_.Press(data[2], data[0], data[1]);
            else mouse_.Release(data[2], data[0], data[1]);
            break;
        default:
            break;
        }
    }
    double axes[2];
    int pressed = web_read_pad(axes);
    if (pressed >= 0) pad_.SetStandardState(uint32_t(pressed), axes[0], axes[1]);
    else pad_.ReleaseAll();  // none, or unplugged: nothing stays held
}

void WebHost::TellInputWants()
{
    const machine::InputWants& wants = machine::CurrentInputWants();
    if (wants.revision == wantsRevision_) return;
    wantsRevision_ = wants.revision;
    web_input_wants(int(wants.kind), wants.keys.data(), int(wants.keys.size()));
}

void WebHost::Present()
{
    bool cursorOn = frame::CursorShown(RealMicros() / 1000);
    composer_.Update(picture_, changed_, cursorOn);
    if (!firstPictureSeen_ && !frame::TextMode() &&
        std::any_of(picture_.pixels.begin(), picture_.pixels.end(), [](uint8_t c) { return c != 0; })) {
        firstPictureSeen_ = true;
        web_first_picture();
    }
    PresentView();
    // Only the band of rows that changed is converted and sent.
    auto drawnOn = [&](int y) { return changed_[std::size_t(y)].left <= changed_[std::size_t(y)].right; };
    const int height = picture_.height;
    int first = 0, last = height - 1;
    while (first < height && !drawnOn(first)) ++first;
    if (first == height) return;
    while (!drawnOn(last)) --last;
    const std::size_t width = std::size_t(picture_.width);
    rgba_.resize(picture_.pixels.size() * 4);
    uint8_t* out = &rgba_[std::size_t(first) * width * 4];
    for (std::size_t i = std::size_t(first) * width; i < std::size_t(last + 1) * width; ++i) {
        uint32_t rgb = DefaultPalette[picture_.pixels[i] & 15];
        *out++ = uint8_t(rgb >> 16);
        *out++ = uint8_t(rgb >> 8);
        *out++ = uint8_t(rgb);
        *out++ = 255;
    }
    web_present(rgba_.data(), picture_.width, height, first, last - first + 1);
}

void WebHost::PresentView()
{
    int size[3];
    web_view_size(size);
    const int width = std::max(0, size[0]), height = std::max(0, size[1]);
    if (width == 0 || height == 0) return;
    if (!viewColoured_) {
        // RGBA in memory: red in the lowest byte of each pixel.
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i) {
            const uint32_t rgb = DefaultPalette[i];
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
    uint64_t from = wave_.RenderedUpTo();
    wave_.Render(now, audioBuffer_);
    if (!audioBuffer_.empty()) web_audio_play(audioBuffer_.data(), int(audioBuffer_.size()), double(from));
}

void WebHost::FileSaved() { web_save_files(); }

void WebHost::ProgramEnded(int exitCode)
{
    // The last screen stays on the canvas, as a DOS screen kept it.
    Present();
    web_program_ended(exitCode);
}

void WebHost::Shutdown() {}
