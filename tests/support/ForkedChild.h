#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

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

// Runs `saveLoop`, which saves to `file` until it is killed, in a forked child, and kills it
// `delayUs` microseconds after its first save has landed: at a random moment of a later save. A
// completed save renames a new file over the old one, so a changed inode tells that one landed.
inline ::testing::AssertionResult KillWriterDuringASave(const std::string& file, const std::function<void()>& saveLoop,
                                                        int delayUs) {
    auto inodeOf = [&file] {
        struct stat info {};
        return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t before = inodeOf();
    const pid_t writer = fork();
    if (writer < 0) return ::testing::AssertionFailure() << "fork failed";
    if (writer == 0) {
        saveLoop();
        _exit(2);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (inodeOf() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    if (kill(writer, SIGKILL) != 0) return ::testing::AssertionFailure() << "the writer could not be killed";
    int status = 0;
    if (waitpid(writer, &status, 0) != writer) return ::testing::AssertionFailure() << "the writer was lost";
    if (!WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the writer stopped by itself";
    return ::testing::AssertionSuccess();
}

}  // namespace korvane::test
