#include "game/video/SmoothedVideoClock.h"

namespace korvane {

void SmoothedVideoClock::Step(float frameTime, float videoTime) {
    sec += frameTime;
    if (videoTime > prevTime) {
        prevTime = videoTime;
        const float d = videoTime - sec;
        // Squared in single precision: 0.1f * 0.1f, not 0.01f.
        if (d * d < ragAdjustRange * ragAdjustRange) sec += d * ragAdjustRatio;
        else sec += d;
    }
}

}  // namespace korvane
