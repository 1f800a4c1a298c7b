/*
 * Provides a four-float value type whose arithmetic works component by component and whose small
 * operations are inline. Operands are passed by value and results are new vectors; Set, Normalize,
 * the compound assignments and the mutable index operator change the object in place. Conversions
 * to and from Vector3 are implicit, so a Vector3 can stand where a Vector4 is expected and takes
 * part with w = 0. One tolerance, kEpsilon, decides both when a vector is too short to normalize
 * and when two vectors are equal.
 */
#pragma once

#include <cassert>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// A 4D vector: homogeneous points, matrix columns and rows. Equality is approximate (within 1e-5).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // w = 0.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // Drops w.
    constexpr operator Vector3() const { return {x, y, z}; }

    // Declared const here and defined constexpr below the struct, because a constexpr member of
    // the struct's own type would need the type to be complete already.
    static const Vector4 zero;
    static const Vector4 one;

    float& operator[](int index) {
        assert(index >= 0 && index < 4 && "Vector4 index out of range");
        // The last branch takes whatever is not 0, 1 or 2, so the range rests on the assert above,
        // which NDEBUG builds leave out.
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }
    float operator[](int index) const {
        assert(index >= 0 && index < 4 && "Vector4 index out of range");
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const;
    // A vector no longer than kEpsilon becomes zero, so the result does not always have length 1.
    void Normalize() { *this = normalized(); }
    // "(x.xx, y.yy, z.zz, w.ww)", invariant culture.
    std::string ToString() const;

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b);
    static Vector4 Lerp(Vector4 a, Vector4 b, float t);
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t);
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Project(Vector4 a, Vector4 b);
    static Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    Vector4& operator+=(Vector4 b) { return *this = *this + b; }
    Vector4& operator-=(Vector4 b) { return *this = *this - b; }
    Vector4& operator*=(float d) { return *this = *this * d; }
    Vector4& operator/=(float d) { return *this = *this / d; }

    friend constexpr bool operator==(Vector4 a, Vector4 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        const float dw = a.w - b.w;
        // Compares the squared distance with 1e-10, which avoids a root. The tolerance covers the
        // whole vector, not each component: a difference of 0.000006 in all four gives 4 * 3.6e-11
        // = 1.44e-10, so the vectors are unequal. Equality is not transitive, and a vector holding
        // NaN does not equal itself, so this operator does not suit hashing or keys.
        return dx * dx + dy * dy + dz * dz + dw * dw < kEpsilon * kEpsilon;
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
