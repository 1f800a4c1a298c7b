/*
 * Provides the float triple used for 3D points, directions and scales, and converts implicitly to
 * and from the 2D vector. Small operations are inline and take their arguments by value, while
 * longer ones are defined out of line. Operators combine vectors only by addition and subtraction;
 * products of two vectors go through the named functions, which makes the kind of product
 * explicit. Normalisation and equality share the same small tolerance.
 */
#pragma once

#include <cassert>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// A 3D point or direction in the left-handed, y-up space (+x right, +y up, +z forward).
// Equality is approximate: squared distance below 1e-10, i.e. within 1e-5.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Lengths at or below this normalise to zero.
    static constexpr float kEpsilon = 0.00001f;
    // A limit on the product of two lengths, used by Angle before it divides by that product.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    // Leaving out the third argument places the point in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Drops z.
    constexpr operator Vector2() const { return {x, y}; }

    // These directions follow the axis convention described above; code that needs "up" or
    // "forward" should use them rather than repeat the numbers.
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    float& operator[](int index) {
        // Accepts 0, 1 or 2 for x, y and z. With NDEBUG defined the check is gone, so callers must
        // keep the index in range themselves.
        assert(index >= 0 && index < 3 && "Vector3 index out of range");
        return index == 0 ? x : (index == 1 ? y : z);
    }
    float operator[](int index) const {
        assert(index >= 0 && index < 3 && "Vector3 index out of range");
        return index == 0 ? x : (index == 1 ? y : z);
    }

    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    float magnitude() const;
    // Avoids the square root; compare it with a squared limit, as ClampMagnitude does.
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The zero vector when the magnitude is at most 1e-5.
    Vector3 normalized() const;
    // Replaces the vector in place, so one too short to have a direction ends up as zero.
    void Normalize() { *this = normalized(); }
    // "(x.xx, y.yy, z.zz)", invariant culture.
    std::string ToString() const;

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments matters: right crossed with up gives forward, and swapping them gives
    // back. Parallel vectors give zero.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    // Clamps t to [0, 1], so the result stays between a and b.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    // Returns target once it is within maxDistanceDelta.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // The component-wise product; there is no operator for it on this type.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle signed by which side of the plane through `axis` the turn goes (left-hand rule).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Returns the part of vector along onNormal, while ProjectOnPlane returns the rest. Neither
    // needs a unit normal.
    static Vector3 Project(Vector3 vector, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
    // Unlike the projections, this needs a unit normal, because a length of 2 would make the
    // correction four times too large.
    static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
    // Taken per component, so Min and Max of two points give the corners of the axis-aligned box
    // around them.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Shortens a vector longer than maxLength and returns a shorter one unchanged.
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    // Call once per step with the elapsed time, passing the same currentVelocity each time;
    // resetting it between steps would lose the built-up motion.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float deltaTime) {
        // The infinite speed limit disables the cap, leaving smoothTime to shape the motion.
        return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
    }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    // No check for zero: the divisor must be nonzero for a finite result.
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    Vector3& operator/=(float d) { return *this = *this / d; }

    friend constexpr bool operator==(Vector3 a, Vector3 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        // The strict comparison makes any vector with a NaN component unequal to everything,
        // itself included.
        return dx * dx + dy * dy + dz * dz < kEpsilon * kEpsilon;
    }
};

// Being inline, these can be defined in a header included from many source files and still be one
// object each.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

}  // namespace engine
