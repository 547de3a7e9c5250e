#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace records {

int RateLimiter::Take(const std::string& key)
{
    if (perMinute_ <= 0) return 0;
    const auto now = std::chrono::steady_clock::now();
    const double perSecond = perMinute_ / 60.0;
    std::lock_guard lock(mutex_);
    // Full buckets say nothing: dropped when the map grows, so that it stays bounded.
    if (buckets_.size() > 100000) {
        std::erase_if(buckets_, [&](const auto& kept) {
            const double seconds = std::chrono::duration<double>(now - kept.second.last).count();
            return kept.second.tokens + seconds * perSecond >= perMinute_;
        });
    }
    auto [at, made] = buckets_.try_emplace(key, Bucket{double(perMinute_), now});
    Bucket& bucket = at->second;
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    bucket.tokens = std::min(double(perMinute_), bucket.tokens + seconds * perSecond);
    bucket.last = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    return std::max(1, int(std::ceil((1 - bucket.tokens) / perSecond)));
}

}  // namespace records
