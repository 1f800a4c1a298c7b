#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace korvane {

// "VideoPlayScene": the saved video ("vid") played from its loading to its end through the
// stream player and the video clock, its picture on a RawImageVideoScreen over the canvas, as the
// first user of the video stack (`korvane play`). The play scene grows out of it. Loading shows as
// a bar along the bottom (and goes to `onProgress`); the play button is pressed at once with `speed`.
class VideoPlayScene {
public:
    static constexpr const char* kName = "VideoPlayScene";

    struct Result {
        std::string videoID;
        float lengthSec = 0;   // of the video
        float playedSec = 0;   // video time reached
        float clockSec = 0;    // the clock's adjusted seconds at the end
        int frames = 0;        // frames from the start of play to the end
        bool ended = false;    // reached the end (false: still loading when asked to stop)
    };
    struct Options {
        float speed = 1.0f;
        std::function<void(float)> onProgress;        // loading ratio 0..1
        std::function<void(const Result&)> onEnd;     // once, when the video has played to its end
    };

    static void Register(Options options);

    // Watches the clock and reports the end.
    class Watcher : public engine::Behaviour {
    public:
        Options options;
        Result result;
        bool started = false;
        void Update() override;
    };
};

}  // namespace korvane
