#include "dos_error.h"

#include <sys/stat.h>

#include <cerrno>

int DosError(int err, const std::string& name)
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
    default: return 5;  // access denied: EACCES, EPERM, EISDIR, EROFS, EEXIST, no room for a new file
    }
}
