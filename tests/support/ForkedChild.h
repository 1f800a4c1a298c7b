#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace korvane::test {

// Runs `body` in a forked copy of this process and returns its result (0 to 255), or -1 when the
// child did not exit normally. For faults that must not touch the test runner itself, such as
// running out of file descriptors.
inline int RunInForkedChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvane::test
