/*
 * Implements the Vector4 operations kept out of line, such as length, interpolation, stepping and
 * projection, on top of the header's inline Dot and operators.
 */
#include "engine/math/Vector4.h"

#include "engine/math/FormatFixed.h"

namespace engine {

float Vector4::magnitude() const { return Mathf::Sqrt(Dot(*this, *this)); }

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    // A length of kEpsilon or less gives the zero vector, and so does a NaN length, which fails
    // this comparison.
    if (mag > kEpsilon) return *this / mag;
    return zero;
}

std::string Vector4::ToString() const {
    return "(" + FormatFixed(x, 2) + ", " + FormatFixed(y, 2) + ", " + FormatFixed(z, 2) + ", " + FormatFixed(w, 2) +
           ")";
}

float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    const Vector4 toVector = target - current;
    const float sqDist = toVector.sqrMagnitude();
    // A zero distance must return here, since the step below divides by dist. A negative
    // maxDistanceDelta skips the second test and moves away from target. From the origin towards
    // (3, 4, 0, 0) by 2, 4 < 25, so dist is 5 and the result (1.2, 1.6, 0, 0).
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return {current.x + toVector.x / dist * maxDistanceDelta, current.y + toVector.y / dist * maxDistanceDelta,
            current.z + toVector.z / dist * maxDistanceDelta, current.w + toVector.w / dist * maxDistanceDelta};
}

Vector4 Vector4::Project(Vector4 a, Vector4 b) {
    // A zero direction projects to zero rather than to NaN.
    const float sqrMag = Dot(b, b);
    if (sqrMag < Mathf::Epsilon) return zero;
    return b * (Dot(a, b) / sqrMag);
}

}  // namespace engine
