#pragma once

#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// A rotation stored as (x, y, z, w), identity (0, 0, 0, 1). `a * b` applies b first, then a, so
// `rot * delta` turns in rot's local frame and `delta * rot` in world space. Angles are degrees.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Dot products above 1 - kEpsilon count as the same rotation.
    static constexpr float kEpsilon = 0.000001f;

    // Default-constructed quaternions are the identity, not the all-zero quaternion, so a
    // forgotten initialisation never collapses the vectors it rotates.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Rotates z degrees about Z, then x about X, then y about Y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Identity when the axis is (nearly) zero; the axis need not be normalised.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // The rotation whose forward is `forward` and whose up lies in the plane of `forward` and
    // `upwards`. Identity for a zero forward; when forward is parallel to upwards the shortest
    // rotation from +z to forward is used instead.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
    // The shortest rotation taking `from` to `to`; a half turn about an axis perpendicular to
    // `from` when they are opposite.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The rotation whose local axes are the given orthonormal right, up and forward vectors.
    static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward);
    // The conjugate: the inverse of a unit quaternion.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees between two rotations, 0 when they compare equal.
    static float Angle(Quaternion a, Quaternion b);
    // Component-wise along the short path, normalised; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Along the shortest arc; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from `from` toward `to` by at most maxDegreesDelta (negative turns away).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Identity when the length is below Mathf::Epsilon.
    static Quaternion Normalize(Quaternion q);

    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    // Euler angles in degrees such that Euler(eulerAngles()) is this rotation. Each component is
    // wrapped to [-0.00573, 359.99427]: tiny negative angles stay negative and angles just under
    // 360 come back as tiny negatives. Pitch is within [0, 90] or [270, 360).
    // Near straight up or down (|sin pitch| >= 0.999, about 87.4 degrees) pitch snaps to exactly
    // 90 or 270, roll to 0, and the whole turn about the vertical goes into yaw.
    Vector3 eulerAngles() const;
    // "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)", invariant culture.
    std::string ToString() const;

    friend Quaternion operator*(Quaternion a, Quaternion b);
    // No normalisation: a non-unit quaternion also scales the vector.
    friend Vector3 operator*(Quaternion q, Vector3 point);
    Quaternion& operator*=(Quaternion b) { return *this = *this * b; }

    // q and -q are the same rotation but do not compare equal.
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - kEpsilon; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace engine
