#include "standard_streams.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace standard_streams {

void KeepOpen()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower ones are open, so this takes fd itself.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

namespace {
// Standard output or error that is a socket, passed on from a pipe by a thread.
struct Relay {
    int socket = -1;  // the socket the program was given, as a descriptor of its own
    int pipe = -1;    // the end the thread reads
};
Relay relays[2];
std::mutex ended;
std::condition_variable endedChanged;
int running = 0;
pid_t relaying = 0;  // the process whose threads they are: a forked child has none

// Copies what comes through the pipe to the socket, blocking on it here alone.
void PassOn(Relay& relay)
{
    char bytes[4096];
    for (;;) {
        ssize_t got = ::read(relay.pipe, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t put = 0; put < got;) {
            ssize_t n = ::send(relay.socket, bytes + put, std::size_t(got - put), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            put += n;
        }
    }
    std::lock_guard<std::mutex> lock(ended);
    --running;
    endedChanged.notify_all();
}

// At the end, the pipes are closed and the threads get a moment to pass on the rest:
// a socket that takes nothing holds the end back no longer than that.
void FinishRelays()
{
    if (::getpid() != relaying) return;
    std::fflush(stdout);
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int fd = 1; fd <= 2; ++fd)
        if (relays[fd - 1].pipe >= 0 && null >= 0) ::dup2(null, fd);
    if (null >= 0) ::close(null);
    std::unique_lock<std::mutex> lock(ended);
    endedChanged.wait_for(lock, std::chrono::milliseconds(500), [] { return running == 0; });
}

void RelayThroughAPipe(int fd)
{
    Relay& relay = relays[fd - 1];
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    relay.socket = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // The program's end writes without waiting, and what the socket cannot take yet
    // waits in the pipe, or is dropped once the pipe is full.
    if (relay.socket < 0 || ::fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0 || ::dup2(ends[1], fd) < 0) {
        if (relay.socket >= 0) ::close(relay.socket);
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    relay.pipe = ends[0];
    {
        std::lock_guard<std::mutex> lock(ended);
        ++running;
    }
    // The thread takes no signal meant for the program's own threads.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread(PassOn, std::ref(relay)).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    relaying = ::getpid();
    static bool registered = false;
    if (!registered) registered = std::atexit(FinishRelays) == 0;
}

// Before every other static initialiser (an eventfd, a library's own descriptor), so
// that none of them is handed 0, 1 or 2 by a start with one of them closed.
__attribute__((constructor(101))) void KeepOpenBeforeAnything() { KeepOpen(); }
}  // namespace

void NeverWait()
{
    for (int fd = 1; fd <= 2; ++fd) {
        struct stat st{};
        if (::fstat(fd, &st) != 0) continue;
        if (S_ISSOCK(st.st_mode)) {
            RelayThroughAPipe(fd);
            continue;
        }
        if (!(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) continue;
        // Opened anew, the pipe or terminal is the same, but the O_NONBLOCK is ours
        // alone: setting it on the inherited one would change it for the shell too.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int opened = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (opened < 0) continue;
        ::dup2(opened, fd);
        ::close(opened);
    }
}

int Answer(const char* program, const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(errno));
    return 1;
}

}  // namespace standard_streams
