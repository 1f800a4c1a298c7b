#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ChildProcess.h"
#include "game/platform/StreamSources.h"

namespace korvane {

// One run of the yt-dlp tool, asking for the streams of a watch address without downloading
// anything. It runs as a child process beside the frame loop (engine ChildProcess: no shell, the
// address after "--", a neutral working folder, a clean environment, killed at its time-limit in
// real time or when the run is dropped). yt-dlp reads no configuration file and, where the
// installed version knows the option, loads no plugins: what a folder or a profile holds cannot
// run commands or choose the stream address.
class YtDlp {
public:
    struct Result {
        bool ok = false;
        StreamSources sources;
        std::string error;       // why not: the tool's own ERROR line when it gave one
        bool cannotRun = false;  // the tool could not be started at all: asking again cannot help
    };

    // Picture at most 720 lines high plus the best sound, or the best single stream that has both.
    static constexpr const char* kFormat = "bv*[height<=720]+ba/b[height<=720]/b";
    // The origin of the sources it finds; their addresses expire, unlike a file's.
    static constexpr const char* kOrigin = "yt-dlp";
    // A description of a video is about a megabyte; far more is not one.
    static constexpr size_t kOutputLimitBytes = 32u << 20;

    // Starts the tool; a tool that cannot run gives its result at the first Poll.
    void Start(const std::string& toolPath, const std::string& watchUrl, double timeoutSeconds);
    // The result once the run has ended; none while it runs (the frame loop reads its output).
    std::optional<Result> Poll();
    bool running() const { return child_.running(); }
    // Kills a run in flight; its result is never given.
    void Stop();

    // Reads the JSON that "yt-dlp -J" printed. Only http(s) stream addresses are accepted.
    static Result ParseStreams(const std::string& json);
    static std::vector<std::string> Arguments(const std::string& toolPath, const std::string& watchUrl,
                                              bool noPluginDirs = true);
    // Whether runs still pass --no-plugin-dirs: they stop once a tool said it does not know it.
    static bool passesNoPluginDirs() { return !pluginDirsUnknown_; }
    static void ForgetToolVersionForTests() { pluginDirsUnknown_ = false; }

private:
    void Run();
    Result Outcome() const;
    // An older yt-dlp refuses the whole command for an option it does not know.
    bool RefusedNoPluginDirs() const;

    engine::ChildProcess child_;
    std::string toolPath_;
    std::string watchUrl_;
    double timeoutSeconds_ = 0;
    bool noPluginDirs_ = true;
    bool started_ = false;
    static inline bool pluginDirsUnknown_ = false;
};

}  // namespace korvane
