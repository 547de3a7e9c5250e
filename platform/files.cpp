#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console.h"
#include "dos_error.h"
#include "dos_time.h"
#include "host.h"
#include "whole_file.h"

// Files with fixed record sizes and the I/O result. With checking on, a
// failure ends the program with the runtime error report; with checking off
// it is kept for IOResult, and further file steps do nothing until it is read.
namespace {
bool checking = true;
int ioResult = 0;

void Fail(int code)
{
    if (checking) RunError(code);
    ioResult = code;
}

void Saved()
{
    if (Host* h = CurrentHost()) h->FileSaved();
}

// False if an earlier unread failure blocks this step.
bool Ready() { return checking || ioResult == 0; }

bool IsOpen(File& f)
{
    if (f.fd >= 0) return true;
    Fail(103);
    return false;
}

void OpenForReading(File& f, uint32_t recordSize)
{
    if (!Ready()) return;
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    f.recordSize = recordSize == 0 ? 1 : recordSize;
    // Without O_NONBLOCK a FIFO would hold the open (and then every read) until
    // something wrote to it.
    int fd = ::open(f.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(DosError(errno, f.name));
        return;
    }
    // Only a regular file is a file: a directory, a FIFO or a device is as good as missing.
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(2);
        return;
    }
    f.fd = fd;
}

}  // namespace

void SetIOChecking(bool on) { checking = on; }

int IOResult()
{
    int r = ioResult;
    ioResult = 0;
    return r;
}

void Assign(File& f, const std::string& name)
{
    f.name = name;
    f.fd = -1;
}

void Reset(File& f, uint32_t recordSize) { OpenForReading(f, recordSize); }

void BlockRead(File& f, void* buffer, uint32_t count, uint32_t& done)
{
    done = 0;
    if (!Ready() || !IsOpen(f)) return;
    std::size_t want = std::size_t(count) * f.recordSize, got = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (got < want) {
        ssize_t n = ::read(f.fd, p + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(100);
            return;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    done = uint32_t(got / f.recordSize);
}

void BlockRead(File& f, void* buffer, uint32_t count)
{
    uint32_t done = 0;
    BlockRead(f, buffer, count, done);
    if (ioResult == 0 && done < count && f.fd >= 0) Fail(100);
}

void Seek(File& f, int32_t record)
{
    if (!Ready() || !IsOpen(f)) return;
    if (record < 0 || ::lseek(f.fd, off_t(record) * off_t(f.recordSize), SEEK_SET) < 0) Fail(131);
}

int32_t FileSize(File& f)
{
    if (!Ready() || !IsOpen(f)) return 0;
    struct stat st{};
    if (::fstat(f.fd, &st) != 0) {
        Fail(5);
        return 0;
    }
    return int32_t(st.st_size / off_t(f.recordSize));
}

void Close(File& f)
{
    if (!Ready() || !IsOpen(f)) return;
    bool closed = ::close(f.fd) == 0;
    f.fd = -1;
    if (!closed) Fail(101);
}

void GetFTime(File& f, uint32_t& stamp)
{
    if (!Ready() || !IsOpen(f)) return;
    struct stat st{};
    if (::fstat(f.fd, &st) != 0) {
        Fail(5);
        return;
    }
    stamp = DosStampFromUnix(st.st_mtime);
}

void SaveWholeFile(const std::string& name, const std::string& newName, const void* bytes, uint32_t size)
{
    if (!Ready()) return;
    if (int error = whole_file::Replace(name, newName, bytes, size)) {
        Fail(error);
        return;
    }
    Saved();
}
