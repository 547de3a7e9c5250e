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
        want.callback = &WindowHost::AudioCallback;
        want.userdata = this;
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
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
            int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (e.type == SDL_MOUSEBUTTONDOWN) mouseButtons_ |= bit;
            else mouseButtons_ &= ~bit;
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

void WindowHost::SpeakerChanged(uint64_t, int hz) { toneHz_.store(hz); }

// A square wave whose level eases in and out over about two milliseconds,
// so tones start and stop without clicks.
void WindowHost::AudioCallback(void* self, Uint8* stream, int len)
{
    auto* host = static_cast<WindowHost*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    int samples = len / int(sizeof(float));
    int hz = host->toneHz_.load();
    double target = hz > 0 && hz < 20000 ? Volume : 0.0;
    double step = Volume / (0.002 * host->sampleRate_);
    for (int i = 0; i < samples; ++i) {
        if (host->level_ < target) host->level_ = std::min(target, host->level_ + step);
        else if (host->level_ > target) host->level_ = std::max(target, host->level_ - step);
        if (hz > 0) {
            host->phase_ += double(hz) / host->sampleRate_;
            host->phase_ -= std::floor(host->phase_);
        }
        out[i] = float(host->phase_ < 0.5 ? host->level_ : -host->level_);
    }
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
