// The confined play: what the child can see and reach, the limits that stop a
// replay made to cost, the fuzz corpus, and no verifier left behind by any path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "script_run.h"
#include "verify_fixture.h"

using namespace verify_test;
using machine::Game;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

const Category SmallBoard{Game::Dinamitorio, 9, 9, 10, 0};

// The fields of a report, as the child writes them, with error set to text.
std::string ReportLine(const std::string& text)
{
    PlayReport p;
    p.error = text;
    return ReportToJson(p);
}

// A stand-in verifier: a shell script of the test's.
std::string StandIn(const std::string& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    return path;
}

// A stand-in verifier that reports, as its error, what it sees.
std::string Prober(const std::string& dir)
{
    const std::string line = ReportLine("@");
    const std::size_t at = line.find('@');
    const std::string sources = fs::path(TRIQUEL_REPLAYS_DIR).parent_path().string();
    return StandIn(dir, "prober",
                   "net=$(grep -c : /proc/net/dev)\n"
                   "if touch /game/x 2>/dev/null || touch x 2>/dev/null; then game=writable; else game=readonly; fi\n"
                   "if touch \"$TMPDIR/x\"; then tmp=writable; else tmp=readonly; fi\n"
                   "if ls " + sources + " >/dev/null 2>&1; then src=seen; else src=hidden; fi\n"
                   "echo '" + line.substr(0, at) + "'\"net=$net game=$game tmp=$tmp src=$src\"'" +
                       line.substr(at + 1) + "'\n");
}

bool IsProcess(const fs::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// A file of /proc, or "" when its process has ended meanwhile (a read then fails).
std::string ProcFile(const fs::path& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

// The processes (not yet ended) of the session that a verifier started.
int LiveInSession(pid_t session)
{
    int live = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        if (!IsProcess(entry)) continue;
        const std::string text = ProcFile(entry.path() / "stat");
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0, pgrp = 0, sid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d %d %d", &state, &ppid, &pgrp, &sid) == 4 && sid == session &&
            state != 'Z')
            ++live;
    }
    return live;
}

// The child of parent that runs, waited for as long as it takes to appear (or 0).
pid_t ChildOf(pid_t parent, const std::function<bool()>& stillRunning)
{
    while (stillRunning()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            if (!IsProcess(entry)) continue;
            std::istringstream status(ProcFile(entry.path() / "status"));
            for (std::string line; std::getline(status, line);)
                if (line.rfind("PPid:", 0) == 0 && std::stoi(line.substr(5)) == parent)
                    return pid_t(std::stoi(entry.path().filename().string()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

bool GoneWithin(pid_t session, std::chrono::seconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (LiveInSession(session) > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Dinamitorio's board left alone for hours, recorded by the script driver (which
// records in emulated time: a day in about half a minute).
const std::string& IdleReplay(uint64_t hours)
{
    static std::map<uint64_t, std::string> made;
    std::string& bytes = made[hours];
    if (bytes.empty()) {
        const std::string start = IssueStartBytes(SmallBoard, {2026, 3, 4, 5, 6, 7}, Installed());
        bytes = replay::Encode(PlayFromStart(start, "wait " + std::to_string(hours * 3600 * 1000) + "\n",
                                             "idle-" + std::to_string(hours)));
    }
    return bytes;
}

// Nearly a day (the sanitizers make the play slower: two hours under them).
constexpr uint64_t LongIdleHours = Sanitized ? 2 : 23;

Limits IdleLimits()
{
    Limits limits;
    // The sanitizers make the play slower; their replay is shorter and the cap smaller to match.
    if (Sanitized) limits.cpuCapSeconds = 1;
    return limits;
}

}  // namespace

TEST(RecordConfinement, TheSuitesReplaysPlayInTheChildWithOrWithoutBubblewrap)
{
    // The private temporary directories are made here, and gone with their plays.
    const std::string tmp = ScratchDir(OwnName("tmp"));
    const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    for (bool bubblewrap : {true, false}) {
        if (bubblewrap && !BubblewrapWorks()) continue;
        for (const char* name : {"bloquerama", "mabo", "dinamitorio"}) {
            SCOPED_TRACE(std::string(name) + (bubblewrap ? " in bubblewrap" : " with limits alone"));
            const replay::Replay suite = SuiteReplay(name);
            Confinement c = TestConfinement();
            c.useBubblewrap = bubblewrap;
            const PlayReport report = PlayConfined(Slurp(std::string(TRIQUEL_REPLAYS_DIR) + "/" + name + ".trq"),
                                                   suite.durationMicros, c);
            EXPECT_EQ(report.error, "");
            EXPECT_EQ(report.result, suite.claim);
            EXPECT_EQ(report.partedAtMicros, -1) << report.parted;
            EXPECT_EQ(report.games, 1);
            EXPECT_GT(report.cpuMicros, 0u);
            std::printf("  %s%s: %.3f s of CPU, %llu KB at most, for %.0f s of play\n", name,
                        bubblewrap ? " (bubblewrap)" : "", double(report.cpuMicros) / 1e6,
                        (unsigned long long)report.peakKilobytes, double(suite.durationMicros) / 1e6);
        }
    }
    EXPECT_TRUE(fs::is_empty(tmp));
    if (previous.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", previous.c_str(), 1);
}

TEST(RecordConfinement, TheChildSeesItsOwnViewAndNoNetwork)
{
    if (!BubblewrapWorks()) GTEST_SKIP() << "bubblewrap cannot confine here";
    Confinement c = TestConfinement();
    c.program = Prober(ScratchDir(OwnName("prober")));
    const PlayReport report = PlayConfined("", 0, c);
    // Only the loopback interface; the installed set read-only; /tmp its own; the sources unseen.
    EXPECT_EQ(report.error, "net=1 game=readonly tmp=writable src=hidden");
    EXPECT_FALSE(fs::exists(Installed().dir + "/x"));
    // Without bubblewrap: a temporary directory of its own and, where the kernel lets a
    // process make namespaces, no network either; started by root, the installed set
    // read-only too (the verifier runs as nobody).
    c.useBubblewrap = false;
    const PlayReport alone = PlayConfined("", 0, c);
    std::printf("  with limits alone: %s\n", alone.error.c_str());
    EXPECT_NE(alone.error.find("tmp=writable"), std::string::npos) << alone.error;
    if (geteuid() == 0) {
        EXPECT_NE(alone.error.find("net=1 game=readonly"), std::string::npos) << alone.error;
    }
    fs::remove(Installed().dir + "/x");
}

TEST(RecordConfinement, ADayLongIdleReplayIsStoppedByItsLimitAndLeavesNothing)
{
    const std::string& idle = IdleReplay(LongIdleHours);
    const replay::Replay decoded = DecodeOrThrow(idle);
    ASSERT_GT(decoded.durationMicros, (Sanitized ? 7000ull : 82000ull) * 1000000);
    const Limits limits = IdleLimits();
    for (bool bubblewrap : {true, false}) {
        if (bubblewrap && !BubblewrapWorks()) continue;
        SCOPED_TRACE(bubblewrap ? "in bubblewrap" : "with limits alone");
        Confinement c = TestConfinement();
        c.useBubblewrap = bubblewrap;
        std::atomic<bool> running = true;
        PlayReport report;
        std::thread play([&] {
            report = PlayConfined(idle, decoded.durationMicros, c, limits);
            running = false;
        });
        const pid_t verifier = ChildOf(getpid(), [&] { return running.load(); });
        play.join();
        EXPECT_NE(report.error.find("más cálculo"), std::string::npos) << report.error;
        // Bubblewrap does not hand on the CPU time of the play it ran; the child alone does.
        if (!bubblewrap) {
            EXPECT_GE(report.cpuMicros + 200000, limits.CpuSecondsFor(decoded.durationMicros) * 1000000);
        }
        EXPECT_GT(verifier, 0);
        EXPECT_TRUE(GoneWithin(verifier, std::chrono::seconds(10)));
        std::printf("  stopped after %.2f s of CPU seen by the caller (limit %llu s)\n", double(report.cpuMicros) / 1e6,
                    (unsigned long long)limits.CpuSecondsFor(decoded.durationMicros));
    }
}

TEST(RecordConfinement, AVerifierDiesWithTheServerThatStartedIt)
{
    // Seconds of play: the verifier is at work when its server is killed.
    const std::string& idle = IdleReplay(Sanitized ? 1 : 4);
    const replay::Replay decoded = DecodeOrThrow(idle);
    for (bool bubblewrap : {true, false}) {
        if (bubblewrap && !BubblewrapWorks()) continue;
        SCOPED_TRACE(bubblewrap ? "in bubblewrap" : "with limits alone");
        Confinement c = TestConfinement();
        c.useBubblewrap = bubblewrap;
        // A server killed cannot remove the verifier's private directory: it is left here.
        const std::string tmp = ScratchDir(OwnName(bubblewrap ? "tmp-bubblewrap" : "tmp"));
        const pid_t server = fork();
        if (server == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            PlayConfined(idle, decoded.durationMicros, c, IdleLimits());
            _exit(0);
        }
        ASSERT_GT(server, 0);
        const pid_t verifier = ChildOf(server, [&] { return waitpid(server, nullptr, WNOHANG) == 0; });
        ASSERT_GT(verifier, 0);
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        EXPECT_TRUE(GoneWithin(verifier, std::chrono::seconds(10)));
    }
}

// A server killed while its sandbox is still being set up: nothing of the sandbox may
// outlive it. The moment that matters lasts a few milliseconds, so the kill comes at
// random moments of many starts of a verifier that would sleep for ten minutes. A
// harness of the test's own adopts whatever the killed server leaves (a subreaper), so
// that what is left is counted and ended here.
TEST(RecordConfinement, NoSandboxOutlivesAServerKilledAsItStarts)
{
    if (!BubblewrapWorks()) GTEST_SKIP() << "bubblewrap cannot confine here";
    Confinement sleeper = TestConfinement();
    sleeper.program = StandIn(ScratchDir(OwnName("sleeper")), "sleeper", "exec sleep 600\n");
    constexpr int Tries = 200;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t harness = fork();
    if (harness == 0) {
        close(report[0]);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::mt19937 random(1994);
        int left = 0;
        for (int i = 0; i < Tries; ++i) {
            const pid_t server = fork();
            if (server == 0) {
                PlayConfined("", 0, sleeper);
                _exit(0);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
            kill(server, SIGKILL);
            // Every process the server started ends on its own, or is counted and ended.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            bool stayed = false;
            for (;;) {
                const pid_t ended = waitpid(-1, nullptr, WNOHANG);
                if (ended < 0) break;
                if (ended > 0) continue;
                if (!stayed && std::chrono::steady_clock::now() > until) {
                    stayed = true;
                    ++left;
                    std::error_code ec;
                    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
                        if (!IsProcess(entry)) continue;
                        std::istringstream status(ProcFile(entry.path() / "status"));
                        for (std::string line; std::getline(status, line);)
                            if (line.rfind("PPid:", 0) == 0 && std::stoi(line.substr(5)) == getpid())
                                kill(pid_t(std::stoi(entry.path().filename().string())), SIGKILL);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        const ssize_t written = write(report[1], &left, sizeof left);
        _exit(written == sizeof left ? 0 : 1);
    }
    close(report[1]);
    ASSERT_GT(harness, 0);
    int left = -1;
    const ssize_t got = read(report[0], &left, sizeof left);
    close(report[0]);
    int status = 0;
    waitpid(harness, &status, 0);
    ASSERT_EQ(got, ssize_t(sizeof left));
    std::printf("  %d of %d kills left a sandbox behind\n", left, Tries);
    EXPECT_EQ(left, 0);
}

// The fuzz corpus: the suite's replays with bytes flipped and cut (most stop at the
// reader), and decoded ones with their fields set at random and encoded again, so that
// the child plays them (input, start, kept files and carried state no game ever had).
TEST(RecordConfinement, TheFuzzCorpusNeverHarmsTheCaller)
{
    std::mt19937 random(1995);
    auto any = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    std::vector<std::string> corpus;
    for (const char* name : {"bloquerama", "mabo", "dinamitorio"}) {
        const std::string bytes = Slurp(std::string(TRIQUEL_REPLAYS_DIR) + "/" + name + ".trq");
        for (int i = 0; i < 4; ++i) {
            std::string flipped = bytes;
            flipped[std::size_t(any(0, int(flipped.size()) - 1))] ^= char(1 << any(0, 7));
            corpus.push_back(flipped);
            corpus.push_back(bytes.substr(0, std::size_t(any(0, int(bytes.size()) - 1))));
        }
        const replay::Replay suite = DecodeOrThrow(bytes);
        for (int i = 0; i < 8; ++i) {
            replay::Replay r = suite;
            switch (i % 4) {
            case 0:
                for (replay::Event& e : r.events) {
                    if (e.kind == replay::EventKind::Key) e.a = any(0, 255), e.b = any(0, 127);
                    if (e.kind == replay::EventKind::Mouse) e.a = any(0, 639), e.b = any(0, 479), e.c = any(0, 3);
                }
                break;
            case 1:
                for (char& b : r.carried) b = char(any(0, 255));
                break;
            case 2:
                for (replay::KeptFile& f : r.files) {
                    f.present = true;
                    f.bytes.resize(std::size_t(any(0, 600)));
                    for (char& b : f.bytes) b = char(any(0, 255));
                }
                break;
            case 3:
                r.start.pointerCounter = any(-5, 5), r.start.colour = any(0, 15), r.start.font = any(0, 4);
                r.start.graphicsMode = any(0, 1), r.start.pollCostNanos = uint64_t(any(1, 1000000));
                r.start.mouseX = any(0, 639), r.start.keys = std::string(std::size_t(2 * any(0, 7)), char(any(1, 255)));
                break;
            }
            corpus.push_back(replay::Encode(r));
        }
    }
    Limits limits;
    limits.cpuCapSeconds = Sanitized ? 20 : 3;
    int played = 0, refused = 0, stopped = 0;
    for (const std::string& bytes : corpus) {
        std::string error;
        const std::optional<replay::Replay> r = replay::Decode(bytes, error);
        const PlayReport report = PlayConfined(bytes, r ? r->durationMicros : 0, TestConfinement(), limits);
        if (report.error.empty()) {
            ++played;
        } else if (r) {
            ++stopped;
        } else {
            ++refused;
        }
        if (!r) {
            EXPECT_EQ(report.error, error);
        }
    }
    std::printf("  %zu files: %d played, %d refused by the reader, %d stopped in the child\n", corpus.size(), played,
                refused, stopped);
    EXPECT_GT(played, 0);
    EXPECT_GT(refused, 0);
}

// Whatever the verifier does (it is the program the replay runs in), the caller gets a
// sentence, in time, and no process of it is left. Only a play stopped by its own CPU or
// wall-clock limit says so (the server refuses it at once); any other end may be a kill
// from outside, worth another play.
TEST(RecordConfinement, AVerifierThatMisbehavesIsStoppedAndSaysWhy)
{
    const std::string dir = ScratchDir(OwnName("stand-ins"));
    struct Case {
        const char* what;
        std::string body;
        const char* says;
        bool pastLimit;
    };
    const Case cases[] = {
        {"hangs", "exec sleep 600\n", "tardó demasiado", true},
        {"hangs after answering", "echo '" + ReportLine("") + "'\nexec sleep 600\n", "tardó demasiado", true},
        {"talks without end", "exec yes\n", "falló", false},
        {"answers nonsense", "echo '{\"error\": 3}'\n", "no se entiende", false},
        {"crashes", "kill -SEGV $$\n", "falló", false},
        {"is killed from outside", "kill -KILL $$\n", "falló", false},
        {"fails", "exit 3\n", "falló", false},
        {"spins", "while :; do :; done\n", "más cálculo", true},
        // 100 MB into a variable, then a good answer: past the 64 MB it may have. Dying of
        // it without a word looks like any crash, and may be played again.
        {"grows", "x=$(head -c 100000000 /dev/zero | tr '\\0' a)\necho '" + ReportLine("") + "'\n", "falló", false},
    };
    Limits limits;
    limits.cpuFloorSeconds = 1, limits.cpuCapSeconds = 1;
    limits.wallFactor = 0, limits.wallFloorSeconds = 2;
    limits.memoryBytes = 64 << 20;
    // More than a pipe holds: a verifier that ends without reading it all is no harm either.
    const std::string input(4 << 20, 'T');
    for (bool bubblewrap : {true, false}) {
        if (bubblewrap && !BubblewrapWorks()) continue;
        for (const Case& c : cases) {
            // The sanitizers reserve more address space than any limit would leave.
            if (Sanitized && std::string(c.what) == "grows") continue;
            SCOPED_TRACE(std::string(c.what) + (bubblewrap ? " in bubblewrap" : " with limits alone"));
            Confinement confinement = TestConfinement();
            confinement.useBubblewrap = bubblewrap;
            confinement.program = StandIn(dir, c.what[0] == 'h' ? "hangs" : "stand-in", c.body);
            std::atomic<bool> running = true;
            PlayReport report;
            const auto started = std::chrono::steady_clock::now();
            std::thread play([&] {
                report = PlayConfined(input, 0, confinement, limits);
                running = false;
            });
            const pid_t verifier = ChildOf(getpid(), [&] { return running.load(); });
            play.join();
            EXPECT_NE(report.error.find(c.says), std::string::npos) << report.error;
            EXPECT_EQ(report.pastLimit, c.pastLimit) << report.error;
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
            if (verifier > 0) {
                EXPECT_TRUE(GoneWithin(verifier, std::chrono::seconds(10)));
            }
        }
    }
}

// The verifier itself out of the memory it is given: it says so, and the play is past
// its limit (another would run out again). With room enough, the same child plays on.
TEST(RecordConfinement, AVerifierOutOfItsMemorySaysSo)
{
    if (Sanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
    Limits limits;
    // About 7 MB to start; reading 4 MB of input needs twice that.
    limits.memoryBytes = 12 << 20;
    const std::string input(4 << 20, 'T');
    for (bool bubblewrap : {true, false}) {
        if (bubblewrap && !BubblewrapWorks()) continue;
        SCOPED_TRACE(bubblewrap ? "in bubblewrap" : "with limits alone");
        Confinement c = TestConfinement();
        c.useBubblewrap = bubblewrap;
        const PlayReport out = PlayConfined(input, 0, c, limits);
        EXPECT_EQ(out.error, OutOfMemoryError);
        EXPECT_TRUE(out.pastLimit);
        const PlayReport room = PlayConfined(input.substr(0, 16), 0, c, limits);
        EXPECT_EQ(room.error, "No es un archivo de repetición de TRIQUEL.");
        EXPECT_FALSE(room.pastLimit);
    }
}

// The server's pool plays several at once: each play gets its own answer.
TEST(RecordConfinement, PlaysSideBySideKeepToTheirOwnReplays)
{
    std::vector<std::pair<std::string, replay::Replay>> replays;
    for (const char* name : {"bloquerama", "mabo", "dinamitorio"})
        replays.emplace_back(Slurp(std::string(TRIQUEL_REPLAYS_DIR) + "/" + name + ".trq"), SuiteReplay(name));
    std::vector<PlayReport> reports(12);
    std::vector<std::thread> plays;
    for (std::size_t i = 0; i < reports.size(); ++i)
        plays.emplace_back([&, i] {
            const auto& [bytes, decoded] = replays[i % replays.size()];
            reports[i] = PlayConfined(bytes, decoded.durationMicros, TestConfinement());
        });
    for (std::thread& t : plays) t.join();
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].error, "") << i;
        EXPECT_EQ(reports[i].result, replays[i % replays.size()].second.claim) << i;
    }
}
