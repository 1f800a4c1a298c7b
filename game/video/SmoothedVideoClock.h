#pragma once

namespace korvane {

// The drift rule of a clock that follows a video: it runs on frame time and meets the video's time
// only in frames in which the player reports a new, larger time. A drift below `ragAdjustRange` is
// eased out by `ragAdjustRatio` of it per such frame; a larger one (a stall, a skipped stretch) is
// corrected in one step. After a backward seek the clock runs on frame time alone until the video
// passes the largest time it reported before.
//
// The play clock (TubePlayer) and the beat generator's clock (TubeAudioAnalyzer) both follow it.
struct SmoothedVideoClock {
    static constexpr float ragAdjustRange = 0.1f;   // seconds
    static constexpr float ragAdjustRatio = 0.25f;  // share of the drift corrected per new video time

    float sec = 0;       // smoothed video time, seconds
    float prevTime = 0;  // the largest video time seen so far, seconds

    // One frame: `frameTime` seconds have passed and the player reports `videoTime` seconds.
    void Step(float frameTime, float videoTime);
};

}  // namespace korvane
