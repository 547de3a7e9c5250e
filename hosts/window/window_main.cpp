// triquel: the game in a window, with the current directory as its game directory.
#include <signal.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "launcher.h"
#include "program_options.h"
#include "ranked_game.h"
#include "recorder.h"
#include "replay_shelf.h"
#include "verify.h"
#include "standard_streams.h"
#include "window_host.h"

namespace {
bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

WindowHost* window = nullptr;

// Every game played is kept as a replay once it ends, at the menu, never during play.
void KeepReplay(const replay::Replay& played)
{
    std::string error, path;
    if (replay::Keep(played, replay::DefaultShelf(), error, &path)) {
        if (window) window->ReplayKept(played, path);
        return;
    }
    std::fprintf(stderr, "triquel: %s\n", error.c_str());
    if (window) window->Note("no se ha podido guardar la repetición");
}

// How long the window system has to answer before the program gives up on it: a
// display that takes the connection and never answers would hold it for ever.
constexpr auto AnswerLimit = std::chrono::seconds(10);
std::atomic<bool> windowOpen{false};

// SIGINT, SIGTERM and SIGHUP from outside (a terminal's Ctrl+C, kill, a closed
// terminal) end the program as closing the window does. They are blocked in every
// thread but one, which waits for them and hands the window a close: it is taken
// at once, and never in the middle of writing a file. Until the window is open there
// is nothing to close or keep: a signal ends the program as it would have, and a
// window system that has not answered within AnswerLimit ends it with a line.
void CloseOnSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        const auto giveUp = std::chrono::steady_clock::now() + AnswerLimit;
        int signal = -1;
        while (!windowOpen) {
            const auto left = giveUp - std::chrono::steady_clock::now();
            if (left <= std::chrono::seconds(0)) {
                const char* display = std::getenv("WAYLAND_DISPLAY");
                if (!display || !*display) display = std::getenv("DISPLAY");
                std::fprintf(stderr, "triquel: the window system (%s) did not answer within %d seconds\n",
                             display && *display ? display : "?", int(AnswerLimit.count()));
                std::fflush(stderr);
                _exit(1);
            }
            // Looked at again now and then: the window may have opened meanwhile.
            const timespec wait{0, 100'000'000};
            signal = sigtimedwait(&signals, nullptr, &wait);
            if (signal > 0 && !windowOpen) {
                std::signal(signal, SIG_DFL);
                sigset_t one;
                sigemptyset(&one);
                sigaddset(&one, signal);
                pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
                raise(signal);
                _exit(128 + signal);
            }
            if (signal > 0) break;
        }
        if (signal <= 0) sigwait(&signals, &signal);
        WindowHost::AskToClose();
    }).detach();
}
}  // namespace

int main(int argc, char** argv)
{
    standard_streams::KeepOpen();
    standard_streams::NeverWait();
    const program_options::Choice choice = program_options::Read(argc, argv);
    if (choice.action == program_options::Action::End) return choice.exitCode;
    if (choice.action == program_options::Action::VerifyReplay)
        return replay::VerifyReplayFile(choice.message, stdout, stderr);
    // A closed pipe as standard output or error (`triquel | true`) is no reason to end.
    signal(SIGPIPE, SIG_IGN);
    CloseOnSignals();
    // Without a window system the game would run where no one sees it.
    const bool driverAsked = Set("SDL_VIDEODRIVER");
    if (!driverAsked && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "triquel: no window system to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    // Only the window system the environment names: asked for a Wayland display that
    // is not there, its library prints a line of its own before ours.
    if (!driverAsked && !Set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    static WindowHost host;
    const bool opened = host.Open(!driverAsked, [] { windowOpen = true; });
    windowOpen = true;
    if (!opened) {
        std::fprintf(stderr, "triquel: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SetHost(&host);
    window = &host;
    static replay::Recorder recorder(KeepReplay);
    // With a record server chosen, a ranked game can stand in front of the recorder.
    host.ChooseRecordsServer(choice.recordsServer);
    static std::optional<replay::RankedGame> ranked;
    if (host.RecordsActive() && choice.action == program_options::Action::Play) {
        ranked.emplace(&recorder);
        host.UseRankedGame(&*ranked);
    }
    if (choice.action == program_options::Action::ShowMessage) program_options::ShowMessage(choice.message);
    if (choice.action == program_options::Action::WatchReplay) {
        std::string whyNot;
        if (!host.WatchReplays(choice.message, &whyNot))
            program_options::ShowMessage("No se puede ver la repetición " + choice.message + ":\n" + whyNot);
        host.Shutdown();
        return 0;
    }
    TriquelMain();
}
