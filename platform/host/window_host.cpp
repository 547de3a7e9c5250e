#include "window_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cp437_table.h"
#include "graphics.h"
#include "machine.h"

namespace {
constexpr uint64_t FrameMicros = 16667;

// When the program was loaded, for the start-up figure of the pace log.
const auto loadedAt = std::chrono::steady_clock::now();

uint64_t MicrosSinceLoad()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - loadedAt).count());
}

long PeakMemoryKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    std::fclose(status);
    return kib;
}
constexpr double Volume = 0.12;

uint64_t RealMicros() { return SDL_GetPerformanceCounter() * 1000000ull / SDL_GetPerformanceFrequency(); }

// Scan codes of the keys that reach the program as two characters.
int ExtendedScan(SDL_Keycode key)
{
    switch (key) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    case SDLK_F11: return 133;
    case SDLK_F12: return 134;
    default:
        if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + int(key - SDLK_F1);
        return -1;
    }
}
// The mouse driver's button bits: 1 left, 2 right.
int MouseBit(Uint8 button) { return button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : 0; }
}  // namespace

bool WindowHost::Open()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // The window's own surface, sent with the window system's shared memory: no GPU or
    // software 3-D renderer is needed to show 640 × 480 pixels.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("TRIQUEL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = nullptr;  // samples are queued as emulated time goes by
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio_ != 0) {
            sampleRate_ = have.freq;
            SDL_PauseAudioDevice(audio_, 0);
        }
    }
    realStart_ = openedAt_ = RealMicros();
    Present();
    return true;
}

void WindowHost::Advance(uint64_t now)
{
    if (now < nextFrame_) return;
    lastEmulated_ = now;
    nextFrame_ = now + FrameMicros;
    PumpEvents();
    RenderAudio(now);
    // While catching up, frames come faster than the eye needs: show about 60 a second.
    uint64_t real = RealMicros();
    if (real - lastShown_ >= FrameMicros * 3 / 4) {
        lastShown_ = real;
        Present();
    }
    KeepPace(now);
}

void WindowHost::KeepPace(uint64_t now)
{
    uint64_t emulated = now - emulatedAtStart_;
    uint64_t real = RealMicros() - realStart_;
    if (emulated > real) {
        SDL_Delay(Uint32((emulated - real) / 1000));
    } else if (real > emulated + 2000000) {
        // Far behind (the machine was suspended, the window was held): start
        // afresh rather than race through seconds of play. Shorter lags are
        // caught up by running without sleeping.
        realStart_ = RealMicros();
        emulatedAtStart_ = now;
    }
}

void WindowHost::PumpEvents()
{
    // A press and its release in one frame would never be seen by a program that
    // reads the buttons' state: the release waits for the next frame.
    int pressedNow = 0;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_MOUSEBUTTONUP && (pressedNow & MouseBit(e.button.button))) break;
        SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        switch (e.type) {
        case SDL_QUIT:
            Shutdown();
            std::_Exit(0);
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            Uint16 mod = e.key.keysym.mod;
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                if (!e.key.repeat) ToggleFullScreen();
                break;
            }
            if (key == SDLK_PAUSE && (mod & KMOD_CTRL)) {
                machine::PressKey(3);
                break;
            }
            if ((mod & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z) {
                machine::PressKey(uint8_t(key - SDLK_a + 1));
                break;
            }
            if (int scan = ExtendedScan(key); scan >= 0) {
                machine::PressKey(0, uint8_t(scan));
                break;
            }
            switch (key) {
            case SDLK_RETURN: case SDLK_KP_ENTER: machine::PressKey(13); break;
            case SDLK_ESCAPE: machine::PressKey(27); break;
            case SDLK_BACKSPACE: machine::PressKey(8); break;
            case SDLK_TAB: machine::PressKey(9); break;
            default: break;
            }
            break;
        }
        case SDL_TEXTINPUT: {
            std::string_view text = e.text.text;
            for (std::size_t i = 0; i < text.size();) machine::PressKey(cp437::FromCodePoint(cp437::NextCodePoint(text, i)));
            break;
        }
        case SDL_MOUSEMOTION: {
            int x, y;
            surface_.ToScreen(e.motion.x, e.motion.y, x, y);
            machine::MoveMouse(x, y, mouseButtons_);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = MouseBit(e.button.button);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseButtons_ |= bit;
                pressedNow |= bit;
            } else {
                mouseButtons_ &= ~bit;
            }
            int x, y;
            surface_.ToScreen(e.button.x, e.button.y, x, y);
            machine::MoveMouse(x, y, mouseButtons_);
            break;
        }
        case SDL_WINDOWEVENT:
            exposed_ = true;
            break;
        default:
            break;
        }
    }
}

void WindowHost::Present()
{
    bool cursorOn = (SDL_GetTicks() / 267) % 2 == 0;
    bool everything = exposed_;
    exposed_ = false;
    frame::Compose(picture_, cursorOn);
    if (firstPictureAt_ == 0 && !frame::TextMode() &&
        std::any_of(picture_.pixels.begin(), picture_.pixels.end(), [](uint8_t c) { return c != 0; }))
        firstPictureAt_ = MicrosSinceLoad();
    surface_.Show(window_, picture_, everything);
}

void WindowHost::ToggleFullScreen()
{
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowHost::SpeakerChanged(uint64_t now, int hz) { speakerChanges_.push_back({now, hz}); }

// The speaker as a square wave, rendered for the emulated time since the last
// frame, with every change at its own moment; the level eases in and out over
// about two milliseconds, so tones start and stop without clicks.
void WindowHost::RenderAudio(uint64_t now)
{
    if (audio_ == 0 || now <= audioUpTo_) {
        speakerChanges_.clear();
        return;
    }
    // Far behind or far ahead (a stall, a long delay): drop rather than pile up.
    if (SDL_GetQueuedAudioSize(audio_) > Uint32(sampleRate_ * sizeof(float))) {
        audioUpTo_ = now;
        if (!speakerChanges_.empty()) toneHz_ = speakerChanges_.back().hz;
        speakerChanges_.clear();
        return;
    }
    uint64_t samples = (now - audioUpTo_) * uint64_t(sampleRate_) / 1000000;
    audioBuffer_.resize(samples);
    const double step = Volume / (0.002 * sampleRate_);
    std::size_t next = 0;
    for (uint64_t i = 0; i < samples; ++i) {
        uint64_t t = audioUpTo_ + i * 1000000 / uint64_t(sampleRate_);
        while (next < speakerChanges_.size() && speakerChanges_[next].at <= t) toneHz_ = speakerChanges_[next++].hz;
        double target = toneHz_ > 0 && toneHz_ < 20000 ? Volume : 0.0;
        if (level_ < target) level_ = std::min(target, level_ + step);
        else if (level_ > target) level_ = std::max(target, level_ - step);
        if (toneHz_ > 0) {
            phase_ += double(toneHz_) / sampleRate_;
            phase_ -= std::floor(phase_);
        }
        audioBuffer_[i] = float(phase_ < 0.5 ? level_ : -level_);
    }
    while (next < speakerChanges_.size()) toneHz_ = speakerChanges_[next++].hz;
    speakerChanges_.clear();
    audioUpTo_ += samples * 1000000 / uint64_t(sampleRate_);
    SDL_QueueAudio(audio_, audioBuffer_.data(), Uint32(audioBuffer_.size() * sizeof(float)));
}

void WindowHost::Shutdown()
{
    // For measuring: how far emulated time and real time went since the window opened.
    if (const char* log = std::getenv("TRIQUEL_PACE_LOG")) {
        if (std::FILE* out = std::fopen(log, "w")) {
            std::fprintf(out, "emulated_us %llu\nreal_us %llu\nfirst_picture_us %llu\npeak_kib %ld\n",
                         static_cast<unsigned long long>(lastEmulated_),
                         static_cast<unsigned long long>(RealMicros() - openedAt_),
                         static_cast<unsigned long long>(firstPictureAt_), PeakMemoryKiB());
            std::fclose(out);
        }
    }
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}
