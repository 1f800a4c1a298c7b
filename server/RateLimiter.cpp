/*
 * Keeps a queue of admission times for each player and family, guarded by one mutex, and drops
 * expired times before deciding. Refused calls are not recorded, so retrying does not lengthen the
 * wait.
 */
#include "server/RateLimiter.h"

namespace korvane::server {

int RateLimiter::Admit(const std::string& player, const std::string& family, const RateLimit& limit, int64_t nowMs) {
    if (limit.calls <= 0) return 0;
    const int64_t windowMs = int64_t{limit.windowSeconds} * 1000;
    std::lock_guard lock(mutex_);
    auto& times = calls_[{player, family}];
    while (!times.empty() && times.front() <= nowMs - windowMs) times.pop_front();
    if (static_cast<int>(times.size()) >= limit.calls) {
        const int64_t waitMs = times.front() + windowMs - nowMs;
        // Rounds up: a wait of 1 ms gives 1, since 0 would mean admitted.
        return static_cast<int>((waitMs + 999) / 1000);
    }
    times.push_back(nowMs);
    return 0;
}

}  // namespace korvane::server
