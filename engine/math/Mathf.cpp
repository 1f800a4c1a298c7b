/*
 * Scalar float maths built from a few primitives: transcendentals and rounding run in double and
 * narrow to float at the end. The angle helpers rest on Repeat, which folds a value into one
 * period; DeltaAngle turns that into a signed shortest turn, and LerpAngle and MoveTowardsAngle
 * add it to the start angle. Nothing is kept between calls: SmoothDamp's state lives in the
 * caller's currentVelocity.
 */
#include "engine/math/Mathf.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// C#'s (int) cast of a double on x86: values outside int's range and NaN become INT_MIN.
int ToIntLikeEngine(double d) {
    // Written as a negated range test so that NaN, which fails both comparisons, lands here too;
    // casting such values directly would be undefined behaviour.
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// Math.Round: to nearest, half-way cases to even.
double RoundHalfEven(double d) { return std::nearbyint(d); }

}  // namespace

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
float Mathf::Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Mathf::Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
float Mathf::Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Mathf::Exp(float power) { return static_cast<float>(std::exp(static_cast<double>(power))); }
float Mathf::Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
float Mathf::Log(float f, float base) {
    return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(base)));
}
float Mathf::Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }

float Mathf::Floor(float f) { return static_cast<float>(std::floor(static_cast<double>(f))); }
float Mathf::Ceil(float f) { return static_cast<float>(std::ceil(static_cast<double>(f))); }
// nearbyint follows the current rounding mode, so ties go to even only while the default mode is
// set.
float Mathf::Round(float f) { return static_cast<float>(RoundHalfEven(static_cast<double>(f))); }
int Mathf::FloorToInt(float f) { return ToIntLikeEngine(std::floor(static_cast<double>(f))); }
int Mathf::CeilToInt(float f) { return ToIntLikeEngine(std::ceil(static_cast<double>(f))); }
int Mathf::RoundToInt(float f) { return ToIntLikeEngine(RoundHalfEven(static_cast<double>(f))); }

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    if (a != b) return Clamp01((value - a) / (b - a));
    return 0.0f;
}

// The result is not wrapped: LerpAngle(350, 10, 0.5) has a delta of 20 and returns 360.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The goal is restated as current + delta so that the linear step takes the short way: from
    // 350 to 10 with a step of 5 it heads for 370 and returns 355.
    return MoveTowards(current, current + delta, maxDelta);
}

// Floor, unlike truncation, brings negatives into range: Repeat(-90, 360) is -90 + 360 = 270. A
// zero length yields NaN.
float Mathf::Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
    // Folds over twice the length: for t = 4 and length 3, r is 4 and the result is 3 - 1 = 2.
    const float r = Repeat(t, length * 2.0f);
    return length - Abs(r - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance scales with the larger magnitude; the Epsilon term lets two zeros pass the
    // strict comparison.
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap approximation of exp(-x), accurate for the small steps of a frame.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance caps the speed. The working target moves to match, which is why
    // originalTo was saved for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the original target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

bool Mathf::IsPowerOfTwo(int value) {
    // Unsigned, so that INT_MIN - 1 cannot overflow; INT_MIN itself, with its single bit set,
    // counts as a power.
    const auto v = static_cast<std::uint32_t>(value);
    return (v & (v - 1u)) == 0u;
}

int Mathf::NextPowerOfTwo(int value) {
    // Subtracting 1 first keeps exact powers: 8 becomes 7 and returns to 8, while 5 becomes 4,
    // smears to 7 and gives 8. Zero wraps round and stays 0; above 2^30 the result is INT_MIN.
    auto v = static_cast<std::uint32_t>(value) - 1u;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return static_cast<int>(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value) {
    const auto v = static_cast<std::uint32_t>(value);
    const auto next = static_cast<std::uint32_t>(NextPowerOfTwo(value));
    const auto prev = next >> 1;
    return static_cast<int>(v - prev < next - v ? prev : next);
}

}  // namespace engine
