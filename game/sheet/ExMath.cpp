/*
 * Holds the arithmetic too long for the header: a range-checked conversion to milliseconds,
 * reciprocal lengths, wrapping and Hermite curves. The vector curves apply the scalar one to each
 * axis.
 */
#include "game/sheet/ExMath.h"

#include <climits>
#include <cmath>

namespace korvane {

int ExMath::SecToMs(float sec) {
    const float ms = sec * 1000.0f;
    // The lower bound is the next float below -2147483648, so that value itself still converts.
    // NaN fails both comparisons, and the negation sends it to INT_MIN too.
    if (!(ms > -2147483904.0f && ms < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(ms);
}

float ExMath::Normalizer(engine::Vector2 v) {
    const float length = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y)));
    return length > 0 ? 1.0f / length : 0.0f;
}

float ExMath::Normalizer(engine::Vector3 v) {
    const float length = static_cast<float>(std::sqrt(static_cast<double>(v.z * v.z + (v.x * v.x + v.y * v.y))));
    return length > 0 ? 1.0f / length : 0.0f;
}

float ExMath::Wrap(float a, float min, float max) {
    const float range = max - min;
    const float offset = a - min;
    // Takes away whole ranges: 190 in -180 to 180 has offset 370 and range 360, floor gives 1, d
    // is 10 and the result -170.
    float d = offset - range * static_cast<float>(std::floor(static_cast<double>(offset / range)));
    d = Clamp(d, 0.0f, range);  // rounding can land just outside
    return min + d;
}

float ExMath::Hermite(float p0, float p1, float v0, float v1, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The four weights at t = 0.5 are 0.5, 0.5, 0.125 and -0.125, so equal velocities cancel
    // there.
    const float h00 = (t3 + t3 - 3.0f * t2) + 1.0f;
    const float h01 = 3.0f * t2 - (t3 + t3);
    const float h10 = (t3 - (t2 + t2)) + t;
    const float h11 = t3 - t2;
    return ((p1 * h01 + p0 * h00) + v0 * h10) + v1 * h11;
}

engine::Vector2 ExMath::Hermite(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 v0, engine::Vector2 v1,
                                float t) {
    return {Hermite(p0.x, p1.x, v0.x, v1.x, t), Hermite(p0.y, p1.y, v0.y, v1.y, t)};
}

engine::Vector3 ExMath::Hermite(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 v0, engine::Vector3 v1,
                                float t) {
    return {Hermite(p0.x, p1.x, v0.x, v1.x, t), Hermite(p0.y, p1.y, v0.y, v1.y, t), Hermite(p0.z, p1.z, v0.z, v1.z, t)};
}

}  // namespace korvane
