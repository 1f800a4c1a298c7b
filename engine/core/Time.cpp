/*
 * Advances the static clock values from one real interval per frame, keeping scaled and unscaled
 * totals side by side.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

float Time::realtimeSinceStartup() {
    Runtime* runtime = Runtime::Current();
    return runtime ? static_cast<float>(runtime->RealtimeSinceStartup()) : 0.0f;
}

void Time::BeginFrame(double realIntervalSeconds) {
    const float unscaled = static_cast<float>(realIntervalSeconds);
    // With a limit of 1/3 and a scale of 2, an interval of 0.5 gives deltaTime 0.667 but
    // unscaledDeltaTime 0.5.
    const float clamped = std::min(unscaled, maximumDeltaTime_);
    unscaledDeltaTime_ = unscaled;
    deltaTime_ = clamped * timeScale_;
    time_ += deltaTime_;
    // Multiplied in double rather than adding deltaTime_, which is already rounded to float.
    timeAsDouble_ += static_cast<double>(clamped) * timeScale_;
    unscaledTime_ += unscaled;
    unscaledTimeAsDouble_ += realIntervalSeconds;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = time_ = unscaledTime_ = levelLoadTime_ = 0;
    timeAsDouble_ = unscaledTimeAsDouble_ = 0;
    frameCount_ = 0;
    timeScale_ = 1;
    maximumDeltaTime_ = 1.0f / 3.0f;
}

}  // namespace engine
