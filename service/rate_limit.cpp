#include "service/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace sky::service {

bool RateLimit::Take(const std::string& key, int& retryAfter, Clock::time_point now) {
    retryAfter = 0;
    if (off()) return true;
    std::lock_guard<std::mutex> lock(m_);
    // Buckets that have filled up again are forgotten now and then, so the table holds only
    // the keys heard from lately.
    if (now - swept_ > std::chrono::minutes(1)) {
        swept_ = now;
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double full = it->second.tokens + std::chrono::duration<double>(now - it->second.at).count() * rate_;
            it = full >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, made] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
    b.at = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    retryAfter = std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
    return false;
}

}  // namespace sky::service
