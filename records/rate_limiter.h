// Requests allowed per key (an address, a handle) and minute: a bucket of a
// minute's allowance, refilled evenly. Kept in memory, per server process.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace records {

class RateLimiter {
public:
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}
    // 0 when key may go on now (and counts it); otherwise the seconds to wait.
    int Take(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace records
