#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/sheet/Note.h"

namespace korvane {

// Runs the beat generator over a whole video on a headless frame loop, frame by frame at the
// backend's step (60 frames per second of simulated time) and as fast as the machine allows. The
// sheet is what a first play would have generated for the same sound at a steady 60 fps; only the
// generator's clock-seeded cells and traces differ from run to run, unless a seed is given.
class OfflineGenerator {
public:
    struct Progress {
        double videoSec = 0;  // how far the generator's playback is
        double endSec = 0;    // where generation ends (3.3 s before the end, at most 1196.7 s)
    };
    struct Result {
        std::vector<Note> sheet;  // up to and including Terminate; empty on failure
        std::string error;        // why there is no sheet
        int frames = 0;           // frames run
    };

    // What VIDEO names: a file (played as it is, without the video library), a video id, or any
    // address the URL helpers recognise. Sets exactly one of `file` and `videoID`; false when it
    // is none of them.
    static bool ParseVideo(const std::string& video, std::string& file, std::string& videoID);

    // `runtime` must run on the headless backend. A seed fixes the generator's cells and traces.
    static Result Run(engine::Runtime& runtime, const std::string& video, std::optional<int> seed,
                      const std::function<void(const Progress&)>& onProgress = {});
};

}  // namespace korvane
