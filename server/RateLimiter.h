#pragma once
// Per-player call limits over a sliding window: a player who made `calls` calls of one family within
// the last `windowSeconds` waits until the oldest of them leaves the window.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "server/ServerOptions.h"

namespace korvane::server {

class RateLimiter {
public:
    // 0 when the call may go ahead (it is counted); otherwise the whole seconds to wait.
    int Admit(const std::string& player, const std::string& family, const RateLimit& limit, int64_t nowMs);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::deque<int64_t>> calls_;
};

}  // namespace korvane::server
