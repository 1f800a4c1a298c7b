#pragma once
#include <sys/resource.h>
#include <unistd.h>

namespace korvane::test {

// Leaves this process without a free file descriptor while the object lives: every open() fails
// with EMFILE, as in a process that has run out of them. Use it in a forked child: the test
// runner itself keeps descriptors open that a limit would not close.
class DescriptorLimit {
public:
    DescriptorLimit() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = dup(0);  // descriptors are handed out lowest first
        if (lowestFree >= 0) close(lowestFree);
        rlimit limited = saved_;
        limited.rlim_cur = lowestFree >= 0 ? static_cast<rlim_t>(lowestFree) : 0;
        setrlimit(RLIMIT_NOFILE, &limited);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

}  // namespace korvane::test
