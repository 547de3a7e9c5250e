#include "fuzz_input.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "start_graphics.h"
#include "text_table.h"

namespace fuzz {

namespace {

// Long enough for every wait a reader makes before it gives up (the
// missing-file messages stay five or six seconds).
constexpr uint64_t TimeLimitMicros = 30'000'000;

std::string scratchDir;

// The game reads and writes in its current directory; each target gets a
// directory of its own, in memory where the system offers it.
void EnterScratchDir()
{
    for (const std::string b : {"/dev/shm", "/tmp"}) {
        std::string pattern = b + "/triquel-fuzz-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) {
            scratchDir = made;
            break;
        }
    }
    if (scratchDir.empty() || ::chdir(scratchDir.c_str()) != 0) {
        std::perror("triquel fuzz: scratch directory");
        std::abort();
    }
}

// The runtime error reports are copied to standard output; libFuzzer
// speaks on standard error, and the reports of thousands of inputs would
// only hide it.
void SilenceStandardOutput()
{
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

void SetUpOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    EnterScratchDir();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir, ignored);
    });
    SilenceStandardOutput();
    RebuildTextTable();
    machine::CatchHalts(true);
    machine::SetTimeLimitMicros(TimeLimitMicros);
}

// A program ended by a runtime error leaves its file variables open, as a
// real one would leave them for the system to close: close every
// descriptor that points into the scratch directory.
void CloseFilesLeftOpen()
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return;
    std::vector<int> stale;
    const int listing = ::dirfd(fds);
    while (dirent* e = ::readdir(fds)) {
        int fd = std::atoi(e->d_name);
        if (fd <= STDERR_FILENO || fd == listing) continue;
        char target[4096];
        std::string link = "/proc/self/fd/" + std::string(e->d_name);
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = '\0';
        if (std::string(target).rfind(scratchDir + "/", 0) == 0) stale.push_back(fd);
    }
    ::closedir(fds);
    for (int fd : stale) ::close(fd);
}

}  // namespace

void WriteInputFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    SetUpOnce();
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (!out || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
        std::perror("triquel fuzz: writing the input");
        std::abort();
    }
}

void StartInput()
{
    SetUpOnce();
    machine::Reset();
    StartGraphics();
}

void EndInput() { CloseFilesLeftOpen(); }

}  // namespace fuzz
