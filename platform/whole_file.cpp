#include "whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "dos_error.h"

namespace fs = std::filesystem;

namespace whole_file {

namespace {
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
int FollowLinks(const fs::path& name, fs::path& target)
{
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

// Six characters that another process, or this one a moment ago, is unlikely to pick.
std::string UniqueSuffix(unsigned attempt)
{
    static unsigned calls = 0;
    uint64_t n = uint64_t(::getpid()) * 0x9E3779B97F4A7C15u ^
                 uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (uint64_t(++calls) << 40) ^ (uint64_t(attempt) << 52);
    n ^= n >> 29;
    n *= 0xBF58476D1CE4E5B9u;
    n ^= n >> 32;
    const char* const digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string suffix;
    for (int i = 0; i < 6; ++i, n /= 62) suffix += digits[n % 62];
    return suffix;
}

// A new file of a unique name: created exclusively, so never a link or a file
// that stood there, and removed later only by the call that made it.
int CreateTemporary(const std::string& prefix, std::string& name)
{
    for (unsigned attempt = 0;; ++attempt) {
        name = prefix + "." + UniqueSuffix(attempt);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
    }
}
}  // namespace

std::optional<std::string> Read(const std::string& path, std::size_t limit)
{
    // Without O_NONBLOCK a FIFO would hold the open until something wrote to it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= limit) {
        // One byte past the limit tells a file that grew since the fstat.
        std::string bytes(limit + 1, '\0');
        std::size_t got = 0;
        for (;;) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0 && got <= limit) text = bytes.substr(0, got);
                break;
            }
            got += std::size_t(n);
            if (got > limit) break;
        }
    }
    ::close(fd);
    return text;
}

int Replace(const std::string& path, const std::string& tempPrefix, const void* bytes, std::size_t size)
{
    fs::path target;
    if (int error = FollowLinks(path, target)) return DosError(error);
    // What stands there is replaced only if it is a file this program may write.
    struct stat old{};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || ReadOnly(target, old))) return 5;
    // Beside the file it replaces, so that the rename stays on one file system.
    std::string fresh;
    int fd = CreateTemporary((target.parent_path() / tempPrefix).string(), fresh);
    if (fd < 0) return DosError(errno, fresh);
    bool ok = (!replacing || ::fchmod(fd, old.st_mode & 0777) == 0) && WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(fresh.c_str());
        return 101;
    }
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(fresh.c_str());
        return DosError(error);
    }
    return 0;
}

}  // namespace whole_file
