// Token buckets by key (a player, an address): each key may make `burst` requests at once and
// `perSecond` more each second. In memory, per process: several processes behind one address
// each allow that rate.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace sky::service {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    RateLimit(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}

    // Takes one request for `key`; false when it has none left, with `retryAfter` the
    // seconds until it has one (rounded up).
    bool Take(const std::string& key, int& retryAfter, Clock::time_point now = Clock::now());
    // Off: every request passes.
    bool off() const { return rate_ <= 0; }

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double rate_, burst_;
    std::mutex m_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point swept_{};
};

}  // namespace sky::service
