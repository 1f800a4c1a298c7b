/*
 * Provides the float pair used for 2D points, directions and sizes. Simple arithmetic is inline
 * and works by value, while the compound assignments and Normalize build a new value and store it
 * back into the object. Integer vectors and 3D vectors convert to this type implicitly, so its
 * operators and functions also serve as their 2D arithmetic.
 */
#pragma once

#include <cassert>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

// A 2D point or direction. Equality is approximate: within 1e-5 of each other.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Lengths at or below this normalise to zero.
    static constexpr float kEpsilon = 0.00001f;
    // Compared with the product of two lengths in Angle, not with a single length, which is why it
    // is far smaller than kEpsilon.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    float& operator[](int index) {
        // The index must be 0 or 1. The check disappears when NDEBUG is defined.
        assert(index >= 0 && index < 2 && "Vector2 index out of range");
        return index == 0 ? x : y;
    }
    float operator[](int index) const {
        assert(index >= 0 && index < 2 && "Vector2 index out of range");
        return index == 0 ? x : y;
    }

    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    // A vector too short to normalise becomes zero rather than keeping its value.
    void Normalize() { *this = normalized(); }
    // "(x.xx, y.yy)", invariant culture.
    std::string ToString() const;

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    // t outside [0, 1] extrapolates: from 2 to 6, t = 1.5 gives 8, where Lerp stops at 6.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to);
    // Positive when `to` is counter-clockwise from `from` (x toward y).
    static float SignedAngle(Vector2 from, Vector2 to);
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(Vector2 direction) { return {-direction.y, direction.x}; }
    static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
    // currentVelocity is both input and output; the caller must keep it between steps of the same
    // motion.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float deltaTime) {
        // An infinite speed makes the offset cap infinite, so it never takes effect.
        return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    // Component-wise, the same as Scale; use Dot for the scalar product.
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    Vector2& operator*=(float d) { return *this = *this * d; }
    Vector2& operator/=(float d) { return *this = *this / d; }

    friend constexpr bool operator==(Vector2 a, Vector2 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        // Compares squared distances to avoid a square root. Being approximate, equality is not
        // transitive, so it does not suit hashing or ordered lookups.
        return dx * dx + dy * dy < kEpsilon * kEpsilon;
    }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

}  // namespace engine
