#include "window_host.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <optional>

#include "command_line.h"
#include "graphics.h"
#include "key_input.h"
#include "input_tap.h"
#include "machine.h"
#include "sdl_keys.h"
#include "quiet_sound.h"
#include "replay_viewer.h"
#include "screenshot.h"
#include "textscreen.h"
#include "volume.h"
#include "window_icon.h"

namespace {
// A tone after silence starts this many device buffers ahead of the device.
constexpr int LeadBuffers = 3;
// The device rests once it has taken this many buffers after the sound eased out.
constexpr uint64_t RestAfterFills = 3;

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

// The usable area of every screen, the main one first.
std::vector<window_place::Rect> Screens()
{
    std::vector<window_place::Rect> screens;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(d, &r) != 0 && SDL_GetDisplayBounds(d, &r) != 0) continue;
        screens.push_back({r.x, r.y, r.w, r.h});
    }
    return screens;
}

// The viewer's keys: those that type nothing, and the space that pauses.
std::optional<keys::Named> ViewerKey(SDL_Keycode key)
{
    if (key == SDLK_SPACE) return keys::Named::Space;
    return NamedKey(key);
}

// The mouse driver's button bit of an SDL button (0 for the others).
int MouseBit(Uint8 button)
{
    return button == SDL_BUTTON_LEFT ? MouseInput::Left : button == SDL_BUTTON_RIGHT ? MouseInput::Right : 0;
}
}  // namespace

std::atomic<bool> WindowHost::closeAsked_{false};

void WindowHost::AskToClose()
{
    closeAsked_ = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // wakes the host if it sleeps; fails harmlessly before SDL starts
    WindowWait::Wake();
}

bool WindowHost::Open(bool windowSystemOnly, void (*answered)())
{
    // The program's own thread takes the signals that close the window (window_main.cpp).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (windowSystemOnly && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        SDL_SetError("no window system answered");
        return false;
    }
    // The window's own surface, sent with the window system's shared memory: no GPU or
    // software 3-D renderer is needed to show 640 × 480 pixels. SDL 2 has no such surface
    // on Wayland, where it shows the window's surface through its renderer.
    if (!driver || std::strcmp(driver, "wayland") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    placePath_ = window_place::SettingsPath();
    settingsPath_ = window_settings::SettingsPath();
    settings_ = window_settings::Load(settingsPath_);
    surface_.SetScaling(settings_.scaling);
    surface_.SetColours(settings_.colours);
    wave_.SetModel(settings_.speaker);
    window_place::Place place = window_place::Choose(window_place::Load(placePath_), Screens());
    windowed_ = place.window;
    // Full screen from the start, so that leaving it finds the saved place.
    window_ = SDL_CreateWindow("TRIQUEL", windowed_.x, windowed_.y, windowed_.width, windowed_.height,
                               SDL_WINDOW_RESIZABLE | (place.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) return false;
    if (answered) answered();
    SetWindowIcon(window_);
    wait_.Open(window_);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    pads_.Open();

    QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audioSpec_.freq = 44100;
        audioSpec_.format = AUDIO_F32SYS;
        audioSpec_.channels = 1;
        audioSpec_.samples = 1024;  // 23 ms a buffer: the audio thread wakes half as often as with 512
        if (OpenSoundDevice()) {
            wave_.SetSampleRate(audioSpec_.freq);
            sound_.SetRate(audioSpec_.freq, LeadBuffers * audioSpec_.samples);
            sound_.SetGain(volume::Gain(settings_.volume, settings_.muted));
        }
    }
    StartPace();
    Present();
    return true;
}

bool WindowHost::OpenSoundDevice()
{
    SDL_AudioSpec want = audioSpec_, have{};
    want.callback = FillSound;
    want.userdata = &sound_;
    // Reopened after a pause, the device takes the samples as first agreed (SDL converts).
    const bool first = audio_ == 0 && !audioResting_;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, first ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    audioResting_ = false;  // a device that will not open again leaves the window without sound
    if (audio_ == 0) return false;
    if (first) audioSpec_ = have;
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void WindowHost::RestSoundDevice()
{
    if (audio_ == 0) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    audioResting_ = true;
}

void WindowHost::FillSound(void* queue, Uint8* stream, int bytes)
{
    static_cast<SoundQueue*>(queue)->Fill(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float));
}

uint64_t WindowHost::RealMicros() { return SDL_GetPerformanceCounter() * 1000000ull / SDL_GetPerformanceFrequency(); }

void WindowHost::TakeInput()
{
    const uint64_t real = RealMicros();
    if (frameGapFrom_ != 0) longestFrameGap_ = std::max(longestFrameGap_, real - frameGapFrom_);
    frameGapFrom_ = real;
    RecordsTick();
    mouse_.StartFrame();
    pads_.Update(LastEmulated());
    PumpEvents();
    title_.SetPicker(pads_.PickerText());
    ShowTitle();
}

bool WindowHost::PlayerLeft() { return (settings_.pauseWhenLeft && focus_.Left()) || pads_.Unplugged(); }

void WindowHost::WaitWhileLeft()
{
    // The sound eases out and what is queued waits for the game to go on, the rest of
    // a tone with it. Once the ease has reached the device, the device rests.
    sound_.Hold(true);
    uint64_t restingFrom = 0;  // the device's buffers handed over when the queue was found resting
    auto showPause = [&] {
        const bool away = settings_.pauseWhenLeft && focus_.Left();
        title_.SetPaused(true, pads_.Unplugged() && !away ? "mando desconectado" : "");
        ShowTitle();
    };
    showPause();
    // Keys and clicks that come meanwhile (the click that brings the window back) wait
    // for the game to go on; the pointer's moves are not worth keeping. After a controller
    // was pulled out, the button or key that goes on is the player's "I am back", not play.
    std::vector<SDL_Event> held;
    bool playedOn = false;
    while (PlayerLeft()) {
        if (closeAsked_) Close();
        if (audio_ && sound_.Resting()) {
            if (restingFrom == 0) restingFrom = sound_.Fills() + 1;
            else if (sound_.Fills() >= restingFrom + RestAfterFills) RestSoundDevice();
        }
        SDL_Event e;
        if (!wait_.Wait(audio_ ? 25 : 250) || SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            continue;
        const bool away = settings_.pauseWhenLeft && focus_.Left();
        switch (e.type) {
        case SDL_QUIT:
            Close();
        case SDL_WINDOWEVENT:
            focus_.Take(e.window.event);
            exposed_ = true;
            Present();
            break;
        case SDL_MOUSEMOTION:
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            wait_.WatchControllers();
            pads_.Take(e);
            break;
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_CONTROLLERBUTTONDOWN:
            if (!away && pads_.Unplugged()) {
                pads_.PlayOn();
                playedOn = true;
                break;
            }
            [[fallthrough]];
        default:
            if (held.size() < 64) held.push_back(e);
            break;
        }
        showPause();
    }
    if (playedOn) {
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_TEXTINPUT);  // the key's character
    }
    for (SDL_Event& e : held) SDL_PushEvent(&e);
    if (audioResting_) OpenSoundDevice();
    sound_.Hold(false);
    frameGapFrom_ = 0;
    title_.SetPaused(false);
    ShowTitle();
}

void WindowHost::ShowTitle()
{
    std::string title = title_.Text(RealMicros());
    if (title == shownTitle_) return;
    shownTitle_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void WindowHost::Note(const std::string& text)
{
    title_.Note(text, RealMicros());
    ShowTitle();
}

void WindowHost::TakeEffect(keys::Effect effect, bool repeat)
{
    switch (effect) {
    case keys::Effect::ToggleFullScreen:
        if (!repeat) ToggleFullScreen();
        break;
    case keys::Effect::Mute:
        if (repeat) break;
        settings_.muted = !settings_.muted;
        VolumeChanged();
        break;
    case keys::Effect::VolumeDown:
    case keys::Effect::VolumeUp:
        settings_.volume = effect == keys::Effect::VolumeUp ? volume::Raise(settings_.volume)
                                                            : volume::Lower(settings_.volume);
        settings_.muted = false;
        VolumeChanged();
        break;
    case keys::Effect::Screenshot: {
        if (repeat || picture_.pixels.empty()) break;
        std::string why;
        std::optional<std::string> path = screenshot::Take(picture_, why, palettes::Colours(settings_.colours));
        title_.Note(path ? "captura en " + *path : "no se pudo guardar la captura: " + why, RealMicros());
        ShowTitle();
        break;
    }
    case keys::Effect::Replays:
        if (!repeat) WatchReplays();
        break;
    case keys::Effect::None:
        break;
    }
}

void WindowHost::VolumeChanged()
{
    sound_.SetGain(volume::Gain(settings_.volume, settings_.muted));
    window_settings::Save(settingsPath_, settings_);
    title_.Note(volume::Describe(settings_.volume, settings_.muted), RealMicros());
    ShowTitle();
}


bool WindowHost::Sleep(uint64_t micros)
{
    // A key or a click arriving meanwhile reaches the program at once.
    if (!wait_.Wait(int(micros / 1000))) return false;
    PumpEvents();
    return true;
}

uint64_t WindowHost::AwaitReadable(int fd, uint64_t now)
{
    uint64_t due = NextFrameDue();
    uint64_t real = RealMicros();
    if (due > real) {
        pollfd watched{fd, POLLIN, 0};
        timespec limit{time_t((due - real) / 1000000), long((due - real) % 1000000) * 1000};
        ppoll(&watched, 1, &limit, nullptr);
    }
    uint64_t reached = EmulatedNow();
    return reached > now ? reached - now : 0;
}

void WindowHost::Close()
{
    machine::ProgramEnding();
    Shutdown();
    std::_Exit(0);
}

void WindowHost::PumpEvents()
{
    // Closed from outside: what the window system last said of the window's place
    // (a move or a resize just before) is taken first, so that the place kept is its own.
    if (closeAsked_) {
        SDL_PumpEvents();
        Close();
    }
    // Not SDL_PollEvent: after it, the sleep that follows no longer wakes at once for a key
    // (measured: its picture took one to two frames to show instead of a millisecond).
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) wait_.WatchControllers();
        if (pads_.Take(e)) continue;
        switch (e.type) {
        case SDL_QUIT:
            Close();
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            Uint16 mod = e.key.keysym.mod;
            bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
            if (auto named = NamedKey(key)) {
                TakeEffect(keys::PressNamed(*named, ctrl, alt), e.key.repeat);
            } else if (ctrl && key >= SDLK_a && key <= SDLK_z) {
                keys::PressControlLetter(char(key));
            }
            break;
        }
        case SDL_TEXTINPUT:
            keys::PressText(e.text.text);
            break;
        case SDL_MOUSEMOTION: {
            int x, y;
            surface_.ToScreen(e.motion.x, e.motion.y, x, y);
            mouse_.Move(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int x, y;
            surface_.ToScreen(e.button.x, e.button.y, x, y);
            if (e.type == SDL_MOUSEBUTTONDOWN) mouse_.Press(MouseBit(e.button.button), x, y);
            else mouse_.Release(MouseBit(e.button.button), x, y);
            break;
        }
        case SDL_WINDOWEVENT:
            focus_.Take(e.window.event);
            exposed_ = true;
            break;
        default:
            break;
        }
    }
}

void WindowHost::Present()
{
    bool everything = exposed_;
    exposed_ = false;
    if (ComposePicture(!ended_)) firstPictureAt_ = MicrosSinceLoad();
    surface_.Show(window_, picture_, changed_, everything);
    textShown_ = frame::TextMode();
    if (textShown_) shownTextRevision_ = textscreen::Revision();
    ShowTitle();
}

void WindowHost::ProgramEnded(int /*exitCode*/)
{
    // A runtime error report or a missing-file message is written just before the end:
    // without this, the window would close before it was ever shown.
    bool unseen = !textShown_ || shownTextRevision_ != textscreen::Revision();
    if (!window_ || !frame::TextMode() || textscreen::Blank() || !unseen) return;
    ended_ = true;
    SDL_SetWindowTitle(window_, "TRIQUEL: programa terminado");
    exposed_ = true;
    Present();
    // What was typed or clicked before the last words were up does not count as seeing them.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    for (;;) {
        SDL_Event e;
        if (!wait_.Wait(250) || SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) continue;
        switch (e.type) {
        case SDL_QUIT:
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_CONTROLLERBUTTONDOWN:
            return;
        case SDL_WINDOWEVENT:
            exposed_ = true;
            Present();
            break;
        default:
            break;
        }
    }
}

void WindowHost::ToggleFullScreen()
{
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) windowed_ = WindowedPlace();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowHost::SpeakerChanged(uint64_t now, int hz)
{
    if (audio_ || audioResting_) wave_.Change(now, hz);
}

void WindowHost::RenderAudio(uint64_t now) { QueueSound(wave_, now); }

void WindowHost::QueueSound(SpeakerWave& wave, uint64_t now)
{
    if (audio_ == 0 && !audioResting_) return;
    // Far behind or far ahead (a stall, a long delay): drop rather than pile up.
    if (sound_.Queued() > std::size_t(wave.SampleRate())) {
        wave.Skip(now);
        return;
    }
    // Silence need not be sent: the device plays it when nothing is queued, and what is
    // queued plays out.
    if (wave.Silent()) {
        wave.Skip(now);
        sound_.EndOfSound();
        soundIdle_ = true;
        return;
    }
    // A tone after silence starts a few device buffers ahead of the device, so that a
    // frame loop that a busy machine holds back still tops the queue up in time. A queue
    // that ran dry mid-tone gets no silence pushed: it waits for that lead itself.
    if (soundIdle_ && sound_.Queued() < sound_.Lead()) sound_.PushSilence(sound_.Lead() - sound_.Queued());
    soundIdle_ = false;
    wave.Render(now, audioBuffer_);
    sound_.Push(audioBuffer_.data(), audioBuffer_.size());
}

void WindowHost::DropSound()
{
    sound_.Clear();
    soundIdle_ = true;
}

window_place::Rect WindowHost::WindowedPlace() const
{
    window_place::Rect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.width, &r.height);
    // A window manager puts the frame, not the inside, where a new window asks to be:
    // the place kept is the frame's, or the window would creep by its borders each time.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        r.x -= left;
        r.y -= top;
    }
    return r;
}

void WindowHost::SavePlace()
{
    if (!window_) return;
    window_place::Place place;
    place.fullScreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!place.fullScreen) windowed_ = WindowedPlace();
    place.window = windowed_;
    window_place::Save(placePath_, place);
}

void WindowHost::Shutdown()
{
    EndRunningCommand();
    // For measuring: how far emulated time and real time went since the window opened.
    if (const char* log = std::getenv("TRIQUEL_PACE_LOG")) {
        if (std::FILE* out = std::fopen(log, "w")) {
            std::fprintf(out, "emulated_us %llu\nreal_us %llu\nfirst_picture_us %llu\npeak_kib %ld\nlongest_frame_us %llu\n",
                         static_cast<unsigned long long>(LastEmulated()),
                         static_cast<unsigned long long>(RealSinceStart()),
                         static_cast<unsigned long long>(firstPictureAt_), PeakMemoryKiB(),
                         static_cast<unsigned long long>(longestFrameGap_));
            std::fclose(out);
        }
    }
    RestSoundDevice();
    audioResting_ = false;
    SavePlace();
    pads_.Close();
    wait_.Close();
    // The settings file is there to be found and edited after the first game.
    std::error_code error;
    if (!settingsPath_.empty() && !std::filesystem::exists(settingsPath_, error))
        window_settings::Save(settingsPath_, settings_);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

bool WindowHost::WatchReplays(const std::string& path, std::string* whyNot)
{
    boardAsked_ = false;
    const bool watched = WatchReplaysIn(*this, path, whyNot, records_ ? "Tab: récords de todos" : "");
    if (boardAsked_) {
        boardAsked_ = false;
        WatchBoard();
    }
    return watched;
}

bool WindowHost::TakeViewerInput(ReplayViewer& viewer, int timeoutMs)
{
    if (closeAsked_) Close();
    if (!wait_.Wait(timeoutMs)) return false;
    bool acted = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) wait_.WatchControllers();
        if (pads_.Take(e)) continue;
        int x, y;
        switch (e.type) {
        case SDL_QUIT: Close();
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_TAB && records_ && viewer.Listing() && !viewer.LeavesAfter()) {
                boardAsked_ = true;
            } else if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                if (!e.key.repeat) ToggleFullScreen();
            } else if (auto key = ViewerKey(e.key.keysym.sym)) {
                viewer.Key(*key);
            }
            acted = true;
            break;
        case SDL_TEXTINPUT:
            if (e.text.text[0] != ' ') viewer.Typed(e.text.text[0]);
            acted = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            surface_.ToScreen(e.button.x, e.button.y, x, y);
            if (e.button.button == SDL_BUTTON_LEFT) viewer.Click(x, y);
            acted = true;
            break;
        case SDL_WINDOWEVENT:
            focus_.Take(e.window.event);
            exposed_ = true;
            acted = true;
            break;
        default: break;  // the pointer's moves, a key let go: nothing to show
        }
    }
    return acted;
}

bool WindowHost::Sounding() const { return audio_ && !settings_.muted; }

SpeakerWave WindowHost::FreshWave() const
{
    SpeakerWave wave;
    wave.SetSampleRate(wave_.SampleRate());
    wave.SetModel(settings_.speaker);
    return wave;
}

void WindowHost::ClearSound() { DropSound(); }

void WindowHost::ShowWhole(const frame::Picture& picture)
{
    static const std::vector<ChangedSpan> all(ScreenHeight, ChangedSpan{0, ScreenWidth - 1});
    surface_.Show(window_, picture, all, exposed_);
    exposed_ = false;
}

void WindowHost::SetTitle(const std::string& title)
{
    if (title != shownTitle_) SDL_SetWindowTitle(window_, (shownTitle_ = title).c_str());
}

void WindowHost::NoteLater(const std::string& text) { title_.Note(text, RealMicros()); }

void WindowHost::BackToSession()
{
    exposed_ = true;
    Present();
    ResumePace(LastEmulated());
    frameGapFrom_ = 0;
}
