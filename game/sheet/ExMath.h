#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace korvane {

// Conversions between beat-sheet milliseconds and seconds, clamps, angle wrapping and Hermite
// easing, in single precision with the operations in the order written.
class ExMath {
public:
    // float(ms) * 0.001f: MsToSec(1500) is 1.5000001, not 1.5.
    static float MsToSec(int ms) { return static_cast<float>(ms) * 0.001f; }
    // sec * 1000 (float product) truncated toward zero; NaN and values beyond the int range give
    // int.MinValue, as the class library's conversion does on x86.
    static int SecToMs(float sec);

    static float Sqr(float x) { return x * x; }
    static float Abs(float x) { return x < 0 ? -x : x; }
    static float Sign(float x) { return x >= 0 ? 1.0f : -1.0f; }
    static float ClampMin(float x, float min) { return x > min ? x : min; }
    static float ClampMax(float x, float max) { return x < max ? x : max; }
    static int ClampMin(int x, int min) { return min < x ? x : min; }
    static int ClampMax(int x, int max) { return x < max ? x : max; }
    template<class T>
    static T Clamp(T a, T min, T max) {
        if (a < min) return min;
        if (max < a) return max;
        return a;
    }
    template<class T>
    static T ClampMin(T a, T min) {
        return a < min ? min : a;
    }
    template<class T>
    static T ClampMax(T a, T max) {
        return a <= max ? a : max;
    }

    // 1 / |v| when |v| > 0, else 0.
    static float Normalizer(engine::Vector2 v);
    static float Normalizer(engine::Vector3 v);

    // Wraps into [min, max]: with -180 and 180 any angle difference becomes -180 to 180.
    static float GetDeltaDegree(float degree, float min, float max) { return Wrap(degree, min, max); }
    static float GetDeltaAngle(float angle, float min, float max) { return Wrap(angle, min, max); }
    static float GetDeltaRadian(float radian, float min, float max) { return Wrap(radian, min, max); }

    // Cubic Hermite from p0 (velocity v0) at t = 0 to p1 (velocity v1) at t = 1.
    static float Hermite(float p0, float p1, float v0, float v1, float t);
    static engine::Vector2 Hermite(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 v0, engine::Vector2 v1,
                                   float t);
    static engine::Vector3 Hermite(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 v0, engine::Vector3 v1,
                                   float t);
    // The smooth step from 0 at t = 0 to 1 at t = 1.
    static float Hermite01(float t) { return (t * t) * 3.0f - (t * t * t) * 2.0f; }

private:
    static float Wrap(float a, float min, float max);
};

}  // namespace korvane
