#pragma once
#include <string>
#include <vector>

#include "game/platform/StreamSources.h"

namespace korvane {

// The yt-dlp tool as a child process: asks it for the streams of a watch address without
// downloading anything. The command line is built from an argument list (no shell), with the
// address after "--", and the child is killed when it runs past its time limit.
class YtDlp {
public:
    struct Result {
        bool ok = false;
        StreamSources sources;
        std::string error;  // why not: the tool's own ERROR line when it gave one
    };

    // Picture at most 720 lines high plus the best sound, or the best single stream that has both.
    static constexpr const char* kFormat = "bv*[height<=720]+ba/b[height<=720]/b";
    // The origin of the sources it finds; their addresses expire, unlike a file's.
    static constexpr const char* kOrigin = "yt-dlp";

    // Blocks until the tool ends or `timeoutSeconds` pass; call it from a worker thread.
    static Result Resolve(const std::string& toolPath, const std::string& watchUrl, double timeoutSeconds);
    // Reads the JSON that "yt-dlp -J" printed. Only http(s) stream addresses are accepted.
    static Result ParseStreams(const std::string& json);
    static std::vector<std::string> Arguments(const std::string& toolPath, const std::string& watchUrl);
};

}  // namespace korvane
