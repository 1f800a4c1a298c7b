#pragma once

#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// A 4x4 matrix acting on column vectors (M * v), stored column-major (m[col * 4 + row]) so that
// data() can be handed to OpenGL as is.
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float* data() { return m; }
    const float* data() const { return m; }

    // Translation, then rotation, then scale applied to a point: pos + rot * (scale * p).
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);
    // OpenGL projection: vertical field of view in degrees, view space looking down -z, clip
    // depth -w..w from near to far.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix of something at `from` facing `to` (like TRS with LookRotation),
    // not a view matrix.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    // The zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    // Full transform with the perspective divide by w.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Affine transform: the bottom row is ignored.
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // Direction: rotation and scale only.
    Vector3 MultiplyVector(Vector3 vector) const;

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);

    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // For TRS matrices: the rotation, with any mirroring assigned to the x axis.
    Quaternion rotation() const;
    // For TRS matrices: the column lengths, x negated when the matrix mirrors.
    Vector3 lossyScale() const;
    bool isIdentity() const;

    // Rows separated by "\n", entries by "\t", five decimals.
    std::string ToString() const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
    // Column by column with Vector4's tolerance.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::identity{Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0},
                                               Vector4{0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace engine
