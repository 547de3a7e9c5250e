#include "confined.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

extern char** environ;

namespace records::verify {

namespace {

namespace fs = std::filesystem;

// The child's report is one short line; anything longer is not one.
constexpr std::size_t MaxReportBytes = 64 * 1024;
// Where the view bubblewrap gives puts the program and the installed set.
constexpr const char* ViewProgram = "/verifier/triquel-records-verify";
constexpr const char* ViewGame = "/game";

std::string FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/" + name;
        if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

// The environment the child gets: the temporary directory and, in a sanitizer build,
// the sanitizers' options (their reports end the child's run as they end the tests').
std::vector<std::string> ChildEnvironment(const std::string& tmp)
{
    std::vector<std::string> env = {"TMPDIR=" + tmp, "PATH=/usr/bin:/bin", "LC_ALL=C"};
#if defined(__SANITIZE_ADDRESS__)
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    // The suppressions file is not in the child's view; the child keeps no leaks to suppress.
    env.push_back("LSAN_OPTIONS=print_suppressions=0");
#endif
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// bwrap's arguments: nothing shared with the host, the system's libraries, the program and
// the installed set read-only, a private /tmp, /proc and /dev of its own.
std::vector<std::string> BubblewrapArguments(const std::string& bwrap, const Confinement& c)
{
    std::vector<std::string> a = {bwrap,       "--unshare-all", "--die-with-parent", "--cap-drop", "ALL",
                                  "--clearenv", "--ro-bind",     "/usr",              "/usr"};
    for (const char* dir : {"/lib", "/lib64", "/lib32", "/bin", "/sbin"}) {
        std::error_code ec;
        if (fs::is_symlink(dir, ec)) {
            a.insert(a.end(), {"--symlink", fs::read_symlink(dir, ec).string(), dir});
        } else if (fs::is_directory(dir, ec)) {
            a.insert(a.end(), {"--ro-bind", dir, dir});
        }
    }
    a.insert(a.end(), {"--ro-bind", c.program, ViewProgram, "--ro-bind", c.installedDir, ViewGame, "--tmpfs", "/tmp",
                       "--proc", "/proc", "--dev", "/dev", "--chdir", ViewGame, "--setenv", "TMPDIR", "/tmp",
                       "--setenv", "PATH", "/usr/bin:/bin"});
#if defined(__SANITIZE_ADDRESS__)
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) a.insert(a.end(), {"--setenv", name, value});
    a.insert(a.end(), {"--setenv", "LSAN_OPTIONS", "print_suppressions=0"});
#endif
    a.push_back(ViewProgram);
    return a;
}

// The user a verifier started by root runs as when bubblewrap cannot confine it.
constexpr uid_t Nobody = 65534;

void SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

// The guardian's answer to its caller's death: its whole process group goes, the
// sandbox's processes with it, even those still being set up (bubblewrap binds its
// inner process to its parent's death only part of the way through its start).
void EndGroup(int)
{
    kill(0, SIGKILL);
}

// In the forked child: only calls that are safe between fork and exec.
[[noreturn]] void BecomeVerifier(pid_t parent, int in, int out, int err, const char* dir, const Limits& limits,
                                 rlim_t cpuSeconds, bool confinedByBubblewrap, char* const* argv, char* const* envp)
{
    setsid();  // a process group of its own, which the caller kills whole
    // This process stays as the group's guardian: none of the caller's handlers, and the
    // caller's death ends the whole group.
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    struct sigaction end{};
    end.sa_handler = EndGroup;
    sigaction(SIGTERM, &end, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    SetLimit(RLIMIT_CORE, 0, 0);
    const pid_t guardian = getpid();
    // _Fork: none of the caller's fork handlers, which could wait for a lock held by one
    // of the caller's threads (not in this copy).
    const pid_t play = _Fork();
    if (play < 0) _exit(127);
    if (play > 0) {
        // The guardian holds none of the play's descriptors (its ends are the play's alone)
        // and ends as the play did: its status, its CPU time among its waited-for children.
        close_range(0, ~0U, 0);
        int status = 0;
        while (waitpid(play, &status, 0) < 0)
            if (errno != EINTR) _exit(127);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    signal(SIGTERM, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != guardian) _exit(127);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    close_range(3, ~0U, 0);
    SetLimit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1);
    SetLimit(RLIMIT_FSIZE, 16 << 20, 16 << 20);
#if !defined(__SANITIZE_ADDRESS__)
    SetLimit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
#else
    (void)limits;
#endif
    if (!confinedByBubblewrap) {
        // No namespaces of bubblewrap's: at least no network where the kernel lets us, and
        // never the server's root: nobody, who can read the installed set but not write it.
        if (geteuid() == 0) {
            unshare(CLONE_NEWNET);
            if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(127);
        } else {
            unshare(CLONE_NEWUSER | CLONE_NEWNET);
        }
        SetLimit(RLIMIT_NOFILE, 64, 64);
        if (chdir(dir) != 0) _exit(127);
    }
    execve(argv[0], argv, envp);
    _exit(127);
}

// Whether the child ends before the deadline (it is not reaped here).
bool EndsBefore(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (pidfd >= 0) close(pidfd);
            return false;
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            poll(&p, 1, int(std::min<int64_t>(left.count(), 1000)));
        } else {
            // No pidfd in this kernel: look again a little later.
            usleep(10000);
        }
    }
    if (pidfd >= 0) close(pidfd);
    return true;
}

}  // namespace

uint64_t Limits::CpuSecondsFor(uint64_t lengthMicros) const
{
    const double seconds = cpuFloorSeconds + cpuPerPlayedSecond * double(lengthMicros) / 1e6;
    return uint64_t(std::max(1.0, std::ceil(std::min(seconds, cpuCapSeconds))));
}

std::string DefaultVerifierProgram()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = self.parent_path() / "triquel-records-verify";
        if (access(beside.c_str(), X_OK) == 0) return beside.string();
    }
    return FindInPath("triquel-records-verify");
}

bool BubblewrapWorks()
{
    static std::once_flag once;
    static bool works = false;
    std::call_once(once, [] {
        const std::string bwrap = FindInPath("bwrap");
        if (bwrap.empty()) return;
        std::vector<std::string> args = {bwrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "true"};
        std::vector<char*> argv = Pointers(args);
        std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
        std::vector<char*> envp = Pointers(env);
        const pid_t pid = fork();
        if (pid < 0) return;
        if (pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        works = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
    return works;
}

PlayReport PlayConfined(std::string_view replayBytes, uint64_t lengthMicros, const Confinement& confinement,
                        const Limits& limits)
{
    PlayReport report;
    const uint64_t cpuSeconds = limits.CpuSecondsFor(lengthMicros);
    const auto wall = std::chrono::milliseconds(
        int64_t(1000 * (limits.wallFactor * double(cpuSeconds) + limits.wallFloorSeconds)));

    const bool bubblewrap = confinement.useBubblewrap && BubblewrapWorks();
    std::error_code ec;
    const std::string program = fs::absolute(confinement.program, ec).string();
    const std::string game = fs::absolute(confinement.installedDir, ec).string();
    if (access(program.c_str(), X_OK) != 0) {
        report.error = "No se encuentra el programa que comprueba las repeticiones.";
        return report;
    }

    // A private temporary directory when bubblewrap gives none.
    std::string tmp = "/tmp";
    if (!bubblewrap) {
        std::string pattern = (fs::temp_directory_path(ec) / "triquel-verify-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            report.error = "No se puede preparar un directorio temporal para comprobar la repetición.";
            return report;
        }
        tmp = pattern;
        if (geteuid() == 0 && chown(tmp.c_str(), Nobody, Nobody) != 0) {
            fs::remove_all(tmp, ec);
            report.error = "No se puede preparar un directorio temporal para comprobar la repetición.";
            return report;
        }
    }
    Confinement view = confinement;
    view.program = program;
    view.installedDir = game;
    std::vector<std::string> args =
        bubblewrap ? BubblewrapArguments(FindInPath("bwrap"), view) : std::vector<std::string>{program};
    std::vector<std::string> env = ChildEnvironment(tmp);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    // The replay goes in through a socket: a child that ends without reading it all must
    // not end its caller with SIGPIPE (send's MSG_NOSIGNAL; a pipe has no such flag).
    int toChild[2], fromChild[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, toChild) != 0) {
        if (!bubblewrap) fs::remove_all(tmp, ec);
        report.error = "No se puede arrancar la comprobación de la repetición.";
        return report;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]), close(toChild[1]);
        if (!bubblewrap) fs::remove_all(tmp, ec);
        report.error = "No se puede arrancar la comprobación de la repetición.";
        return report;
    }
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        BecomeVerifier(parent, toChild[0], fromChild[1], null, game.c_str(), limits, rlim_t(cpuSeconds), bubblewrap,
                       argv.data(), envp.data());
    close(toChild[0]), close(fromChild[1]);
    if (null >= 0) close(null);
    if (pid < 0) {
        close(toChild[1]), close(fromChild[0]);
        if (!bubblewrap) fs::remove_all(tmp, ec);
        report.error = "No se puede arrancar la comprobación de la repetición.";
        return report;
    }
    fcntl(toChild[1], F_SETFL, O_NONBLOCK);
    std::string output;
    std::size_t written = 0;
    int in = toChild[1], out = fromChild[0];
    shutdown(in, SHUT_RD);
    if (replayBytes.empty()) close(in), in = -1;
    const auto deadline = std::chrono::steady_clock::now() + wall;
    bool timedOut = false, tooLong = false;
    while (out >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
        const int n = poll(fds, in >= 0 ? 2 : 1, int(std::min<int64_t>(left.count(), 1000)));
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (in >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = send(in, replayBytes.data() + written, replayBytes.size() - written, MSG_NOSIGNAL);
            if (w > 0) written += std::size_t(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == replayBytes.size()) close(in), in = -1;
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char buffer[4096];
            const ssize_t r = read(out, buffer, sizeof buffer);
            if (r > 0) {
                output.append(buffer, std::size_t(r));
                if (output.size() > MaxReportBytes) {
                    tooLong = true;
                    break;
                }
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(out), out = -1;
            }
        }
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    // Its output closed: it has the rest of its time to end. Its time up or its answer too
    // long: the whole group goes now, so that nothing of the play outlives the call.
    if (!timedOut && !tooLong && !EndsBefore(pid, deadline)) timedOut = true;
    if (timedOut || tooLong) kill(-pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    kill(-pid, SIGKILL);
    report.cpuMicros = uint64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                       uint64_t(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    report.peakKilobytes = uint64_t(usage.ru_maxrss);
    if (!bubblewrap) fs::remove_all(tmp, ec);

    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : WIFEXITED(status) && WEXITSTATUS(status) > 128
                                                                    ? WEXITSTATUS(status) - 128
                                                                    : 0;
    // Only the kernel's CPU limit (SIGXCPU at the soft limit, SIGKILL at the hard one, which
    // comes after the whole CPU limit has been used) and the wall-clock kill sent here are the
    // replay's own limits; any other signal came from outside (a crash, someone's kill -9).
    const uint64_t cpuLimitMicros = cpuSeconds * 1000000;
    if (timedOut) {
        report.error = "La comprobación de la repetición tardó demasiado y se detuvo.";
        report.pastLimit = true;
    } else if (signal == SIGXCPU || (signal == SIGKILL && report.cpuMicros + 100000 >= cpuLimitMicros)) {
        report.error = "La repetición pidió más cálculo del que corresponde a su duración y se detuvo.";
        report.pastLimit = true;
    } else if (tooLong || signal != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report.error = "El programa que comprueba las repeticiones falló con esta.";
    } else {
        const std::size_t end = output.find('\n');
        std::optional<PlayReport> read = ReportFromJson(std::string_view(output).substr(0, end));
        if (!read) {
            report.error = "El programa que comprueba las repeticiones dio una respuesta que no se entiende.";
        } else if (read->outOfMemory) {
            // The child's own word: it ran out of its memory limit, as it would again.
            report.error = OutOfMemoryError;
            report.pastLimit = true;
        } else {
            read->cpuMicros = std::max(read->cpuMicros, report.cpuMicros);
            return *read;
        }
    }
    return report;
}

}  // namespace records::verify
