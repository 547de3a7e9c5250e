#include "whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

constexpr const char* SuffixDigits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t SuffixLength = 6;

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
    std::string suffix;
    for (std::size_t i = 0; i < SuffixLength; ++i, n /= 62) suffix += SuffixDigits[n % 62];
    return suffix;
}

// A name this file's saves give their new files: prefix (or, with anyStart, any
// name ending in it), a dot and a unique suffix.
bool TemporaryName(const std::string& name, const std::string& prefix, bool anyStart)
{
    const std::size_t start = name.size() < prefix.size() + 1 + SuffixLength ? 0 : name.size() - 1 - SuffixLength - prefix.size();
    if (name.size() < prefix.size() + 1 + SuffixLength || (start != 0 && !anyStart) ||
        name.compare(start, prefix.size(), prefix) != 0 || name[start + prefix.size()] != '.')
        return false;
    return name.find_first_not_of(SuffixDigits, start + prefix.size() + 1) == std::string::npos;
}

// A new file of a unique name: created exclusively, so never a link or a file
// that stood there, and locked while it is this call's, so that a later save
// can tell it from one that a killed process left.
int CreateTemporary(const std::string& prefix, std::string& name)
{
    for (unsigned attempt = 0;; ++attempt) {
        name = prefix + "." + UniqueSuffix(attempt);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != EEXIST || attempt >= 100) return fd;
            continue;
        }
        // Taken for a leftover and removed between the open and the lock: made anew. A file
        // system without locks keeps the file unlocked, and no save there removes any.
        struct stat st{}, named{};
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            if (locked) return fd;
            if (::lstat(name.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
                ::unlink(name.c_str());
        }
        ::close(fd);
        if (attempt >= 100) {
            errno = EEXIST;
            return -1;
        }
    }
}

// Removes from dir the new files of saves under prefix that a killed process left:
// names such a save gives, regular files of this user's with no other link, that no
// live save holds locked (the lock goes with the process). Anything else is left as it is.
void RemoveLeftovers(const fs::path& dir, const std::string& prefix, bool anyStart)
{
    std::error_code error;
    for (fs::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path path = entry->path();
        if (!TemporaryName(path.filename().string(), prefix, anyStart)) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held{}, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink == 1 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// The directory's entry for a renamed file reaches the disk too.
void SyncDirectory(const fs::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

void RemoveLeftovers(const std::string& dir, const std::string& tempTail) { RemoveLeftovers(dir, tempTail, true); }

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

int WriteAndPlace(const std::string& tempPrefix, const void* bytes, std::size_t size,
                  const std::function<bool(const std::string& fresh)>& place)
{
    std::string fresh;
    const int fd = CreateTemporary(tempPrefix, fresh);
    if (fd < 0) return DosError(errno, fresh);
    const bool written = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    // The lock lasts until the file has its own name or is gone, so that no other save
    // takes it for a leftover meanwhile.
    const bool placed = written && place(fresh);
    const int error = errno;
    struct stat left{};
    if (::lstat(fresh.c_str(), &left) == 0) ::unlink(fresh.c_str());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) return 101;
    if (!placed) return DosError(error);
    SyncDirectory(fs::path(fresh).parent_path());
    return 0;
}

bool MoveToFree(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // A file system without hard links: renamed, if the name is still free.
    struct stat taken{};
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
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
    const fs::path dir = target.parent_path();
    RemoveLeftovers(dir.empty() ? fs::path(".") : dir, tempPrefix, false);
    std::string fresh;
    int fd = CreateTemporary((dir / tempPrefix).string(), fresh);
    if (fd < 0) return DosError(errno, fresh);
    bool ok = (!replacing || ::fchmod(fd, old.st_mode & 0777) == 0) && WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    // The lock goes with the open file, kept by a copy of the descriptor until the rename.
    const int lock = ok ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    ok = ::close(fd) == 0 && ok && lock >= 0;
    if (!ok) {
        ::unlink(fresh.c_str());
        if (lock >= 0) ::close(lock);
        return 101;
    }
    const bool renamed = ::rename(fresh.c_str(), target.c_str()) == 0;
    const int error = errno;
    if (!renamed) ::unlink(fresh.c_str());
    ::close(lock);
    if (!renamed) return DosError(error);
    SyncDirectory(dir);
    return 0;
}

}  // namespace whole_file
