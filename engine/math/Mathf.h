#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace engine {

// True when some argument is not an int: such calls resolve to the float overloads of Mathf.
template<typename... T>
concept MixedArithmetic = (std::is_arithmetic_v<T> && ...) && !(std::same_as<T, int> && ...);

// Scalar helpers with the float semantics the game's design assumes: every transcendental goes
// through double and is cast back to float, rounding is banker's, and the clamps test their bounds
// in a fixed order (which decides what NaN and inverted ranges give).
struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = 0.0174532924f;
    static constexpr float Rad2Deg = 57.2957802f;
    // Smallest positive subnormal float.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Sqrt(float f);
    static float Pow(float f, float p);
    static float Exp(float power);
    static float Log(float f);
    static float Log(float f, float base);
    static float Log10(float f);

    static float Abs(float f) { return std::fabs(f); }
    // Abs(INT_MIN) stays INT_MIN instead of overflowing.
    static int Abs(int value) { return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // Mixed int/float arguments resolve to the float version, as they would in C#, instead of
    // being ambiguous between the two overloads.
    template<typename A, typename B>
    requires MixedArithmetic<A, B>
    static float Min(A a, B b) { return Min(static_cast<float>(a), static_cast<float>(b)); }
    template<typename A, typename B>
    requires MixedArithmetic<A, B>
    static float Max(A a, B b) { return Max(static_cast<float>(a), static_cast<float>(b)); }

    static float Floor(float f);
    static float Ceil(float f);
    // Half-way cases go to the even neighbour: Round(2.5) == 2, Round(-2.5) == -2.
    static float Round(float f);
    // Out-of-range and NaN inputs give INT_MIN, as the x86 conversion does.
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    static int RoundToInt(float f);

    // Sign(0) == 1.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // Tests `value < min` first, so Clamp(5, 10, 0) == 10.
    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    template<typename V, typename A, typename B>
    requires MixedArithmetic<V, A, B>
    static float Clamp(V value, A min, B max) {
        return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    }
    // NaN passes through.
    static float Clamp01(float value);

    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // Angles in degrees; interpolates along the shorter way round.
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Result in [0, length]; float rounding can give exactly length (Repeat(-1e-8f, 360) == 360).
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Shortest signed difference in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static bool Approximately(float a, float b);
    static float SmoothStep(float from, float to, float t);

    // Critically damped spring toward target; currentVelocity carries state between calls.
    // deltaTime is explicit: which frame interval applies is the caller's business.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }

    // Zero counts as a power of two.
    static bool IsPowerOfTwo(int value);
    static int NextPowerOfTwo(int value);
    // Ties go to the larger power (ClosestPowerOfTwo(3) == 4).
    static int ClosestPowerOfTwo(int value);
};

}  // namespace engine
