#include "standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace standard_streams {

void KeepOpen()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower ones are open, so this takes fd itself.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void NeverWait()
{
    for (int fd = 1; fd <= 2; ++fd) {
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) continue;
        // Opened anew, the pipe or terminal is the same, but the O_NONBLOCK is ours
        // alone: setting it on the inherited one would change it for the shell too.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int opened = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (opened < 0) continue;
        ::dup2(opened, fd);
        ::close(opened);
    }
}

int Answer(const char* program, const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(errno));
    return 1;
}

}  // namespace standard_streams
