// The window's own files spoilt: a FIFO, a link to an endless device, a folder,
// megabytes of junk in place of the window's place, its settings or the desktop's
// user-dirs.dirs. The window opens at once with the defaults, stays small, and
// SIGTERM ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "real_window.h"

namespace fs = std::filesystem;

namespace {

enum class Spoil { Fifo, ZeroLink, RandomLink, Folder, Junk };
enum class Spoilt { WindowPlace, Settings, UserDirs };

void Make(Spoil spoil, const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    switch (spoil) {
    case Spoil::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Spoil::ZeroLink: fs::create_symlink("/dev/zero", path); break;
    case Spoil::RandomLink: fs::create_symlink("/dev/urandom", path); break;
    case Spoil::Folder: fs::create_directories(path); break;
    case Spoil::Junk: {
        std::mt19937 random(7);
        std::string junk(10 << 20, '\0');
        for (char& c : junk) c = char(random() % 8 == 0 ? '\n' : 'a' + random() % 26);
        std::ofstream(path, std::ios::binary) << junk;
        break;
    }
    }
}

// The largest the program has been, in KiB.
long PeakKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The processor time the program has taken so far, its threads' user and system time; -1 unread.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which may hold spaces, in brackets: utime and stime are the 12th and 13th.
    const std::size_t after = text.rfind(')');
    if (after == std::string::npos) return -1;
    std::istringstream fields(text.substr(after + 1));
    std::string field;
    long long utime = -1, stime = -1;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) utime = std::stoll(field);
        if (i == 13) stime = std::stoll(field);
    }
    if (utime < 0 || stime < 0) return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

class WindowBadFile : public RealWindow, public testing::WithParamInterface<std::tuple<Spoilt, Spoil>> {};

TEST_P(WindowBadFile, OpensWithTheDefaultsAndEndsOnSigterm)
{
    const auto [spoilt, spoil] = GetParam();
    const std::string path = spoilt == Spoilt::WindowPlace ? config + "/triquel/window"
                             : spoilt == Spoilt::Settings  ? config + "/triquel/settings"
                                                           : config + "/user-dirs.dirs";
    Make(spoil, path);
    if (HasFatalFailure()) return;
    const auto started = std::chrono::steady_clock::now();
    StartProgram();
    if (HasFatalFailure()) return;
    const auto opened = std::chrono::steady_clock::now() - started;
    // The file is read before the window is made: a reader that hangs never lets it
    // open, one that reads on and on shows in the processor time it took to get there
    // (which a busy machine does not stretch as it does the time on the clock: here a
    // few hundredths of a second), and one that waits on the file in the time itself,
    // with room for a busy machine.
    const double cpu = CpuSeconds(program);
    EXPECT_GE(cpu, 0);
    EXPECT_LT(cpu, 2.0) << "processor seconds to the window";
    EXPECT_LT(opened, std::chrono::seconds(30)) << "the window waited on the file";
    switch (spoilt) {
    case Spoilt::WindowPlace:  // the first start's place: centred, nine tenths of the screen
        EXPECT_EQ(WindowGeometry(), (Geometry{80, 60, 1440, 1080}));
        break;
    case Spoilt::Settings:  // the volume one below the default 8
        Shell("xdotool key --window " + window + " F9");
        EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL: volumen 7 de 10"; })) << WindowName();
        break;
    case Spoilt::UserDirs:  // ~/Pictures
        Shell("xdotool key --window " + window + " F12");
        EXPECT_TRUE(WaitFor([&] { return WindowName().rfind("TRIQUEL: captura en " + home + "/Pictures/TRIQUEL/", 0) == 0; }))
            << WindowName();
        break;
    }
    const long peak = PeakKib(program);
    std::printf("window after %lld ms (%.2f s of processor time), at most %ld KiB\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(opened).count()), cpu,
                peak);
    EXPECT_GT(peak, 0);
    // AddressSanitizer's instrumentation grows with the program's code (the window's
    // records client alone adds 4.4 MB to it there, 0.3 MB as players build it), not
    // with what a bad file could make the program hold.
#ifdef __SANITIZE_ADDRESS__
    constexpr long mostKib = 48 * 1024;
#else
    constexpr long mostKib = 40 * 1024;
#endif
    EXPECT_LT(peak, mostKib) << "KiB at the most";
    CloseWindow();
}

const char* const FileNames[] = {"window", "settings", "user_dirs"};
const char* const SpoilNames[] = {"Fifo", "ZeroLink", "RandomLink", "Folder", "Junk"};
void PrintTo(Spoilt spoilt, std::ostream* out) { *out << FileNames[int(spoilt)]; }
void PrintTo(Spoil spoil, std::ostream* out) { *out << SpoilNames[int(spoil)]; }

std::string CaseName(const testing::TestParamInfo<std::tuple<Spoilt, Spoil>>& info)
{
    return std::string(FileNames[int(std::get<0>(info.param))]) + "_" + SpoilNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EveryFile, WindowBadFile,
    testing::Combine(testing::Values(Spoilt::WindowPlace, Spoilt::Settings, Spoilt::UserDirs),
                     testing::Values(Spoil::Fifo, Spoil::ZeroLink, Spoil::RandomLink, Spoil::Folder, Spoil::Junk)),
    CaseName);

}  // namespace
