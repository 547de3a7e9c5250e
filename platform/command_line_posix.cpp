// The desktop's command line: the system shell in the current directory, in a
// process group of its own with the default signal handling and nothing to read,
// its output shown as it comes while the host goes on presenting and taking keys.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "command_line.h"
#include "console.h"
#include "keyboard.h"
#include "pacing.h"

extern char** environ;

namespace {
// The output shown between two waits at most, so that a flood still leaves frames for the keys.
constexpr std::size_t OutputPerWait = 16384;
// Waits (about two seconds) after Ctrl-C before a command that ignores it is killed.
constexpr int WaitsBeforeKill = 120;

pid_t runningGroup = 0;

// How many bytes at the end of text are the start of a code point still to come.
std::size_t IncompleteTail(const std::string& text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        uint8_t c = uint8_t(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Starts `sh -c line` with its output into outFd; 0 if it cannot start.
pid_t Start(const std::string& line, int outFd, int readFd)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, outFd, 1);
    posix_spawn_file_actions_adddup2(&files, outFd, 2);
    posix_spawn_file_actions_addclose(&files, outFd);
    posix_spawn_file_actions_addclose(&files, readFd);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The program ignores Ctrl-C and Ctrl-\; its commands must not.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::string utf8 = Utf8FromCp437(line);
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), utf8.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", &files, &attributes, argv, environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

enum class Output { Ended, Drained, MoreWaiting };

// Reads what the command wrote so far, up to a wait's share, onto the screen when show.
Output TakeOutput(int fd, std::string& pending, bool show)
{
    char chunk[4096];
    for (std::size_t taken = 0; taken < OutputPerWait;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            taken += std::size_t(n);
            if (!show) continue;
            pending.append(chunk, std::size_t(n));
            std::size_t keep = IncompleteTail(pending);
            Write(Cp437(std::string_view(pending).substr(0, pending.size() - keep)));
            pending.erase(0, pending.size() - keep);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Output::Drained : Output::Ended;
        }
    }
    return Output::MoreWaiting;
}
}  // namespace

void RunCommandLine(const std::string& line)
{
    std::fflush(stdout);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        WriteLn("No se puede ejecutar la orden.");
        return;
    }
    pid_t shell = Start(line, fds[1], fds[0]);
    close(fds[1]);
    if (shell == 0) {
        close(fds[0]);
        WriteLn("No se puede ejecutar la orden.");
        return;
    }
    runningGroup = shell;
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

    std::string pending;
    Output output = Output::Drained;
    bool shellRunning = true, interrupted = false;
    int waitsSinceInterrupt = 0;
    for (;;) {
        // The shell's end is seen before its output is read: what it wrote before it ended is in the pipe.
        if (shellRunning && waitpid(shell, nullptr, WNOHANG) == shell) shellRunning = false;
        if (output != Output::Ended) output = TakeOutput(fds[0], pending, !interrupted);
        // Once the shell is gone, what it wrote is shown to the end; whatever it left
        // running in the background is ended with it.
        if (!shellRunning && (output != Output::MoreWaiting || interrupted)) break;
        if (keyboard::TakeBreakKeys() && !interrupted) {
            interrupted = true;
            kill(-shell, SIGINT);
            Write("^C");
        }
        if (interrupted && ++waitsSinceInterrupt == WaitsBeforeKill) kill(-shell, SIGKILL);
        pacing::WaitForReadable(output == Output::Ended ? -1 : fds[0]);
    }
    EndRunningCommand();
    close(fds[0]);
}

void EndRunningCommand()
{
    if (runningGroup == 0) return;
    kill(-runningGroup, SIGKILL);
    // The shell itself, if it was still there, is reaped; the rest of its group belongs to nobody now.
    waitpid(runningGroup, nullptr, WNOHANG);
    runningGroup = 0;
}
