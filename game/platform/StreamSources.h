#pragma once
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// Where a video's picture and sound come from once its id is resolved: one muxed stream (the
// sound URL is empty) or a picture stream and a sound stream, each a file path or an http(s) URL.
struct StreamSources {
    std::string pictureUrl;
    std::string soundUrl;
    std::vector<std::pair<std::string, std::string>> httpHeaders;  // the service asks for them on every request
    std::string origin;  // "library", "bundled" or "yt-dlp", for log lines and for retries
};

}  // namespace korvane
