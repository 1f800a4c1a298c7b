#pragma once

namespace engine {

// The frame's clock. Values are latched once at the start of each frame by the Runtime, so every
// object judges against the same instant; only realtimeSinceStartup reads the live backend clock.
class Time {
public:
    static float deltaTime() { return deltaTime_; }                  // scaled, clamped frame interval
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }  // real interval, not clamped
    static float time() { return time_; }                            // sum of deltaTime (float)
    static double timeAsDouble() { return timeAsDouble_; }
    static float unscaledTime() { return unscaledTime_; }
    static double unscaledTimeAsDouble() { return unscaledTimeAsDouble_; }
    static float realtimeSinceStartup();
    static int frameCount() { return frameCount_; }
    // Game time since the current scene was loaded (scaled, like `time`).
    static float timeSinceLevelLoad() { return time_ - levelLoadTime_; }
    static void MarkLevelLoaded() { levelLoadTime_ = time_; }

    static float timeScale() { return timeScale_; }
    // Takes effect from the next frame's latch.
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

    // Frame latch: the unscaled interval is clamped by maximumDeltaTime before the time scale applies.
    static void BeginFrame(double realIntervalSeconds);
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float time_ = 0;
    static inline float levelLoadTime_ = 0;
    static inline double timeAsDouble_ = 0;
    static inline float unscaledTime_ = 0;
    static inline double unscaledTimeAsDouble_ = 0;
    static inline int frameCount_ = 0;
    static inline float timeScale_ = 1;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace engine
