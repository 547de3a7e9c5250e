#include "sound_tap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

SoundTap::SoundTap(const std::string& path) : path_(path)
{
    unlink(path.c_str());
    mkfifo(path.c_str(), 0600);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    reader_ = std::thread([this] { Read(); });
}

SoundTap::~SoundTap()
{
    stopping_ = true;
    // The reader may wait in open for a writer: one that opens and closes ends its wait.
    while (!done_) {
        int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader_.join();
    unlink(path_.c_str());
}

void SoundTap::Read()
{
    while (!stopping_) {
        const int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++opens_;
            held_ = true;
        }
        unsigned char buffer[16384];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            bytes_.insert(bytes_.end(), buffer, buffer + n);
            reads_.push_back({bytes_.size() / 4, Clock::now()});
        }
        close(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        if (stopping_) --opens_;  // the test's own wake-up
    }
    done_ = true;
}

std::vector<float> SoundTap::Samples() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<float> samples(bytes_.size() / 4);
    if (!samples.empty()) std::memcpy(samples.data(), bytes_.data(), samples.size() * 4);
    return samples;
}

SoundTap::Clock::time_point SoundTap::ArrivalOf(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [count, at] : reads_)
        if (index < count) return at;
    return Clock::time_point::max();
}

int SoundTap::Opens() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
}

bool SoundTap::Held() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}
