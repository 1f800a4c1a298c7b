/*
 * Holds the 2D vector operations that need square roots, trigonometry or several steps.
 * Interpolation, stepping and damping work on copies and return a new vector. SmoothDamp alone
 * keeps state between calls, through the velocity its caller passes by reference.
 */
#include "engine/math/Vector2.h"

#include "engine/math/FormatFixed.h"

namespace engine {

float Vector2::magnitude() const { return Mathf::Sqrt(x * x + y * y); }

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    // A NaN magnitude also fails this comparison and gives zero.
    if (mag > kEpsilon) return *this / mag;
    return zero;
}

std::string Vector2::ToString() const { return "(" + FormatFixed(x, 2) + ", " + FormatFixed(y, 2) + ")"; }

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 toVector = target - current;
    const float sqDist = toVector.sqrMagnitude();
    // The zero test also prevents a division by zero below. A negative delta skips the arrival
    // test and moves away from the target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return {current.x + toVector.x / dist * maxDistanceDelta, current.y + toVector.y / dist * maxDistanceDelta};
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the cosine slightly past 1, where the arc cosine is undefined.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The 2D cross product gives the side: (1, 0) to (0, 1) yields 1, hence +90.
    const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return Angle(from, to) * sign;
}

Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
    // Expects a unit normal: (1, -1) off (0, 1) has factor 2 and becomes (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    const float sqrMag = vector.sqrMagnitude();
    if (sqrMag > maxLength * maxLength) {
        const float mag = Mathf::Sqrt(sqrMag);
        return {vector.x / mag * maxLength, vector.y / mag * maxLength};
    }
    return vector;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x without calling an exponential: x = 0.2 gives about 0.819.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector2 change = current - target;
    const Vector2 originalTo = target;
    // Capping the remaining offset limits the speed; target is then moved to match, so originalTo
    // keeps the real goal.
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.sqrMagnitude();
    if (sqrMag > maxChange * maxChange) {
        const float mag = Mathf::Sqrt(sqrMag);
        change = {change.x / mag * maxChange, change.y / mag * maxChange};
    }
    target = current - change;
    // Uses the incoming velocity, so it must be computed before currentVelocity is overwritten.
    const Vector2 temp{(currentVelocity.x + omega * change.x) * deltaTime,
                       (currentVelocity.y + omega * change.y) * deltaTime};
    currentVelocity = {(currentVelocity.x - omega * temp.x) * exp, (currentVelocity.y - omega * temp.y) * exp};
    Vector2 output{target.x + (change.x + temp.x) * exp, target.y + (change.y + temp.y) * exp};

    // Never overshoot the original target.
    const Vector2 origMinusCurrent = originalTo - current;
    // A positive dot product means output lies beyond the goal as seen from current.
    const Vector2 outMinusOrig = output - originalTo;
    if (origMinusCurrent.x * outMinusOrig.x + origMinusCurrent.y * outMinusOrig.y > 0.0f) {
        output = originalTo;
        currentVelocity = {(output.x - originalTo.x) / deltaTime, (output.y - originalTo.y) / deltaTime};
    }
    return output;
}

}  // namespace engine
