#pragma once
// Helpers shared by the whole-process benchmarks (header-only: every bench/*.cpp is its own program).
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Backend.h"

extern char** environ;

namespace bench {

inline double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User + system CPU seconds of this process so far.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Restricts this process (and every thread and child started afterwards) to the first `cores` CPUs
// of the set it was started with, so `taskset` still chooses where a benchmark runs on a shared machine.
inline void PinToCores(int cores) {
    cpu_set_t inherited;
    CPU_ZERO(&inherited);
    if (sched_getaffinity(0, sizeof inherited, &inherited) != 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &inherited)) CPU_SET(cpu, &set), ++taken;
    sched_setaffinity(0, sizeof set, &set);
}

// A folder of this process's own under the system's temporary folder, removed when the process ends,
// so two benchmark runs at once never share data folders or media files.
inline const std::string& PrivateTempDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("korvane bench: cannot make a temporary folder");
            std::exit(1);
        }
        return pattern;
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } remover;
    return dir;
}

struct ChildRun {
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long maxRssKb = 0;
};

// Runs a program to its end with its output discarded, measuring its wall time, CPU time and peak memory.
inline ChildRun RunChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ChildRun run;
    pid_t pid = 0;
    const double start = SteadySeconds();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = SteadySeconds() - start;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

// A 720p30 H.264 + AAC clip made once per machine (like a typical 720p stream), `seconds` long.
inline std::string Clip720(int seconds) {
    const std::string& dir = PrivateTempDir();
    const std::string path = dir + "/clip720p30-" + std::to_string(seconds) + "s.mp4";
    if (std::filesystem::exists(path)) return path;
    const std::string d = std::to_string(seconds);
    RunChild({"ffmpeg",
              "-nostdin",
              "-y",
              "-f",
              "lavfi",
              "-i",
              "testsrc2=size=1280x720:rate=30:duration=" + d,
              "-f",
              "lavfi",
              "-i",
              "sine=frequency=220:sample_rate=44100:duration=" + d,
              "-c:v",
              "libx264",
              "-preset",
              "veryfast",
              "-pix_fmt",
              "yuv420p",
              "-g",
              "60",
              "-c:a",
              "aac",
              "-b:a",
              "128k",
              "-shortest",
              "-movflags",
              "+faststart",
              path + ".part.mp4"});
    std::filesystem::rename(path + ".part.mp4", path);
    return path;
}

// Peak resident memory since the last ResetPeakMemory, in kB (Linux: VmHWM, reset through clear_refs).
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
inline long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
inline long CurrentMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The frame loop in real time: steady clock, 60 frames per second, no window.
class RealtimeBackend : public engine::Backend {
public:
    bool IsHeadless() const override { return false; }
    double RealtimeSeconds() override { return SteadySeconds() - start_; }
    void PollEvents(engine::Runtime&) override {}
    void EndFrame(engine::Runtime&) override {
        next_ += 1.0 / 60.0;
        const double wait = next_ - RealtimeSeconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        else next_ = RealtimeSeconds();
    }

private:
    double start_ = SteadySeconds();
    double next_ = 0;
};

}  // namespace bench
