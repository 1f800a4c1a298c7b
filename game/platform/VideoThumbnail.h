#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Picture.h"

namespace korvane {

// The picture the hub's list shows for a video on this computer (the library's and the bundled
// demos'): a frame taken from the video itself, a tenth into it (at most `latestFrameSec`), scaled
// down to fit `maxSide` x `maxSide` and cached as a PNG in the data folder ("thumbnails/<id>.png"),
// taken again when the video file is newer than its cached picture.
class VideoThumbnail {
public:
    static constexpr int maxSide = 512;
    static constexpr double latestFrameSec = 10.0;
    // How long the decoder may take to open the video and give the frame.
    static constexpr double decodeTimeoutSec = 10.0;

    static std::string CacheFolder();
    static std::string CachePath(std::string_view videoID);

    // Blocks (call it off the main thread): the cached picture of `videoID`, or one taken from
    // `videoFile` and cached. None, with the reason in *error, when the file has no picture that
    // decodes or `cancelled` was set before the decoding started.
    static std::optional<engine::Picture> Take(const std::string& videoID, const std::string& videoFile,
                                               std::string* error = nullptr,
                                               const std::atomic<bool>* cancelled = nullptr);

    // `picture` scaled down (each pixel the mean of those it covers) to fit `side` x `side` with its
    // aspect kept; a picture that fits already is returned as it is.
    static engine::Picture FitInto(const engine::Picture& picture, int side);

    // The frame a tenth into the video (at most `latestFrameSec`), unscaled; none with the reason.
    static std::optional<engine::Picture> Grab(const std::string& videoFile, std::string* error);
};

}  // namespace korvane
