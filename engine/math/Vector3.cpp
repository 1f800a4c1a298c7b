/*
 * Implements the 3D vector operations that need roots, angles, projections or damping. Most build
 * on Dot and the squared magnitude, taking a square root only when a real length is required.
 * Degenerate input is caught before the divisions in normalisation, stepping, angles and
 * projection, each with its own fallback. SmoothDamp carries motion from call to call through the
 * caller's velocity.
 */
#include "engine/math/Vector3.h"

#include "engine/math/FormatFixed.h"

namespace engine {

float Vector3::magnitude() const { return Mathf::Sqrt(x * x + y * y + z * z); }

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    // Testing the length first keeps a near-zero vector from being divided by almost nothing.
    if (mag > kEpsilon) return *this / mag;
    return zero;
}

std::string Vector3::ToString() const {
    return "(" + FormatFixed(x, 2) + ", " + FormatFixed(y, 2) + ", " + FormatFixed(z, 2) + ")";
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    // Scales the difference by t, so t = 0 returns a exactly, while t = 1 may differ from b by
    // rounding.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toVector = target - current;
    const float sqDist = toVector.sqrMagnitude();
    // Returning target itself ends the motion exactly, with no jitter around it. Otherwise the
    // step is a fixed length: from the origin to (3, 4, 0) with delta 2, the result is (1.2, 1.6,
    // 0).
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return {current.x + toVector.x / dist * maxDistanceDelta, current.y + toVector.y / dist * maxDistanceDelta,
            current.z + toVector.z / dist * maxDistanceDelta};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Clamping guards the arc cosine against a ratio that rounding has pushed outside [-1, 1].
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The axis decides only the sign; the size is the full angle, not one projected onto the
    // plane. Forward to right about up gives +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    // Dividing by the squared length means onNormal need not be a unit vector: (2, 3, 0) onto (0,
    // 2, 0) has dot 6, squared length 4 and result (0, 3, 0).
    if (sqrMag < Mathf::Epsilon) return zero;
    const float dot = Dot(vector, onNormal);
    return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    // A near-zero normal removes nothing. This matches Project returning zero, so the two results
    // still add up to vector.
    if (sqrMag < Mathf::Epsilon) return vector;
    const float dot = Dot(vector, planeNormal);
    return {vector.x - planeNormal.x * dot / sqrMag, vector.y - planeNormal.y * dot / sqrMag,
            vector.z - planeNormal.z * dot / sqrMag};
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    // Here the normal is not divided by its length, so it must already be a unit vector.
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
            factor * inNormal.z + inDirection.z};
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    const float sqrMag = vector.sqrMagnitude();
    if (sqrMag > maxLength * maxLength) {
        const float mag = Mathf::Sqrt(sqrMag);
        return {vector.x / mag * maxLength, vector.y / mag * maxLength, vector.z / mag * maxLength};
    }
    return vector;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    // The lower bound keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = current - target;
    const Vector3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.sqrMagnitude();
    if (sqrMag > maxChange * maxChange) {
        const float mag = Mathf::Sqrt(sqrMag);
        change = {change.x / mag * maxChange, change.y / mag * maxChange, change.z / mag * maxChange};
    }
    // From here target is the possibly nearer, speed-limited goal. With current 0, target 10, no
    // velocity, smoothTime 0.2 and deltaTime 0.02, one step moves about 0.17 along that axis.
    target = current - change;
    const Vector3 temp{(currentVelocity.x + omega * change.x) * deltaTime,
                       (currentVelocity.y + omega * change.y) * deltaTime,
                       (currentVelocity.z + omega * change.z) * deltaTime};
    currentVelocity = {(currentVelocity.x - omega * temp.x) * exp, (currentVelocity.y - omega * temp.y) * exp,
                       (currentVelocity.z - omega * temp.z) * exp};
    Vector3 output{target.x + (change.x + temp.x) * exp, target.y + (change.y + temp.y) * exp,
                   target.z + (change.z + temp.z) * exp};

    // Never overshoot the original target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        // output now equals originalTo, so the velocity is reset to zero for a nonzero deltaTime.
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace engine
