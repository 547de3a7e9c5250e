#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "console.h"
#include "dos_time.h"
#include "host.h"

// Files with fixed record sizes and the I/O result. With checking on, a
// failure ends the program with the runtime error report; with checking off
// it is kept for IOResult, and further file steps do nothing until it is read.
namespace {
bool checking = true;
int ioResult = 0;

int DosError(int err, const std::string& name = "")
{
    if (err == ENOENT) {
        std::size_t slash = name.rfind('/');
        struct stat st{};
        if (slash != std::string::npos && ::stat(name.substr(0, slash).c_str(), &st) != 0) return 3;
    }
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: case EROFS: case EEXIST: return 5;
    default: return 5;
    }
}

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

bool WriteAll(int fd, const void* buffer, std::size_t want)
{
    std::size_t put = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (put < want) {
        ssize_t n = ::write(fd, p + put, want - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += std::size_t(n);
    }
    return true;
}

// The file a name stands for once every symbolic link on the way is followed
// (it need not exist); an errno value when the links cannot be followed.
int FollowLinks(const std::filesystem::path& name, std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    target = name;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) return 0;
        fs::path link = fs::read_symlink(target, error);
        if (error) return error.value();
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return ELOOP;
}

// A file the player protected: no write permission bit at all (the read-only
// attribute of old), or none that lets this process write it.
bool ReadOnly(const std::string& path, const struct stat& st)
{
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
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
    std::filesystem::path target;
    if (int error = FollowLinks(name, target)) {
        Fail(DosError(error));
        return;
    }
    // What stands there is replaced only if it is a file this program may write.
    struct stat old{};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || ReadOnly(target, old))) {
        Fail(5);
        return;
    }
    // Beside the file it replaces, so that the rename stays on one file system.
    const std::string fresh = (target.parent_path() / newName).string();
    ::unlink(fresh.c_str());  // what an interrupted save left
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail(DosError(errno, fresh));
        return;
    }
    bool ok = (!replacing || ::fchmod(fd, old.st_mode & 0777) == 0) && WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(fresh.c_str());
        Fail(101);
        return;
    }
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(fresh.c_str());
        Fail(DosError(error));
        return;
    }
    Saved();
}
