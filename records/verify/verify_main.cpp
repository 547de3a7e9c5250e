// triquel-records-verify: reads a replay on standard input, plays it with the
// installed set in the current directory, and writes what the play computed as
// one line of JSON. The record server runs it confined (confined.h).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "play_report.h"
#include "replay_file.h"

namespace {

// The report of a play that ran out of memory, made while there is memory to make it.
std::string outOfMemoryLine;

// Out of the memory it is given: the caller is told so (another play would run out
// again), with no further allocation.
void ReportOutOfMemory()
{
    for (std::size_t at = 0; at < outOfMemoryLine.size();) {
        const ssize_t n = write(1, outOfMemoryLine.data() + at, outOfMemoryLine.size() - at);
        if (n <= 0) _exit(2);
        at += std::size_t(n);
    }
    _exit(0);
}

}  // namespace

int main()
{
    {
        records::verify::PlayReport full;
        full.error = records::verify::OutOfMemoryError;
        full.outOfMemory = true;
        outOfMemoryLine = records::verify::ReportToJson(full) + "\n";
        std::set_new_handler(ReportOutOfMemory);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0) return 2;
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
        // One byte past the bound is enough for the decoder to refuse the file.
        if (bytes.size() > replay::MaxFileBytes) break;
    }
    records::verify::PlayReport report;
    std::string error;
    const std::optional<replay::Replay> replay = replay::Decode(bytes, error);
    if (!replay) report.error = error;
    else report = records::verify::PlayAndReport(*replay);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    report.cpuMicros = uint64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                       uint64_t(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    report.peakKilobytes = uint64_t(usage.ru_maxrss);
    const std::string line = records::verify::ReportToJson(report) + "\n";
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0 ? 0 : 2;
}
