/*
 * Checks how Matrix4x4 stores, builds, inverts and takes apart transforms, and how it projects.
 * Most transform tests build a matrix from the shared position, rotation and scale below, then
 * compare it with the same result reached through Quaternion and Vector3. The projection tests use
 * the OpenGL convention, where the camera looks down -z and depth runs from -1 to +1. LookAt, in
 * contrast, turns an object's +z towards its target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/math/Matrix4x4.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The scale differs on each axis, so a wrong multiplication order or a swapped axis changes the
// results. Its product is 2 * 0.5 * 3 = 3, which the determinant check relies on.
const Vector3 kPos{3, -2, 10};
const Quaternion kRot = Quaternion::Euler(20, 135, -40);
const Vector3 kScale{2, 0.5f, 3};

}  // namespace

TEST(Matrix4x4, StorageIsColumnMajor) {
    const Matrix4x4 m = Matrix4x4::Translate(kPos);
    // The element at (row, col) is stored at row + 4 * col, so the translation in column 3 starts
    // at index 12.
    EXPECT_EQ(m.data()[12], kPos.x);
    EXPECT_EQ(m.data()[13], kPos.y);
    EXPECT_EQ(m.data()[14], kPos.z);
    EXPECT_EQ(m(0, 3), kPos.x);
    EXPECT_TRUE(m.GetColumn(3) == Vector4(kPos.x, kPos.y, kPos.z, 1));
    EXPECT_TRUE(m.GetRow(0) == Vector4(1, 0, 0, kPos.x));

    Matrix4x4 edited;
    edited.SetRow(1, {1, 2, 3, 4});
    // The row and the column cross at (1, 2). The row wrote 3 there and the column, written later,
    // replaces it with 6, while (1, 0) keeps the row's 1.
    edited.SetColumn(2, {5, 6, 7, 8});
    EXPECT_EQ(edited(1, 0), 1.0f);
    EXPECT_EQ(edited(1, 2), 6.0f);
    EXPECT_EQ(edited(3, 2), 8.0f);
}

TEST(Matrix4x4, TrsPointsMatchRotationTimesVectorPlusPosition) {
    const Matrix4x4 m = Matrix4x4::TRS(kPos, kRot, Vector3::one);
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-7.5f, 0.25f, 100}};
    for (const Vector3& p : points) {
        const Vector3 expected = kRot * p + kPos;
        // Same products in the same order: bit for bit.
        EXPECT_EQ(m.MultiplyPoint3x4(p).x, expected.x);
        EXPECT_EQ(m.MultiplyPoint3x4(p).y, expected.y);
        EXPECT_EQ(m.MultiplyPoint3x4(p).z, expected.z);
        EXPECT_EQ(m.MultiplyPoint(p).x, expected.x);
        // MultiplyVector leaves the translation out, so a direction is only rotated.
        EXPECT_EQ(m.MultiplyVector(p).z, (kRot * p).z);
    }
    const Matrix4x4 scaled = Matrix4x4::TRS(kPos, kRot, kScale);
    ExpectNear(scaled.MultiplyPoint({1, 1, 1}), kRot * Vector3(2, 0.5f, 3) + kPos, 1e-5f);
    // Read from the right, the product scales first, then rotates, then moves. Another order would
    // stretch or turn the position as well.
    EXPECT_TRUE(scaled == Matrix4x4::Translate(kPos) * Matrix4x4::Rotate(kRot) * Matrix4x4::Scale(kScale));
}

TEST(Matrix4x4, InverseUndoesATrs) {
    const Matrix4x4 m = Matrix4x4::TRS(kPos, kRot, kScale);
    const Matrix4x4 inv = m.inverse();
    EXPECT_TRUE(m * inv == Matrix4x4::identity);
    EXPECT_TRUE(inv * m == Matrix4x4::identity);
    const Vector3 p{4, 5, -6};
    ExpectNear(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-5f);
    // The inverse undoes the steps in reverse order: move back, rotate back, then scale by 1/2,
    // 1/0.5 and 1/3.
    const Matrix4x4 expected = Matrix4x4::Scale({0.5f, 2, 1.0f / 3}) * Matrix4x4::Rotate(Quaternion::Inverse(kRot)) *
                               Matrix4x4::Translate(-kPos);
    EXPECT_TRUE(inv == expected);
    EXPECT_NEAR(m.determinant(), 3.0f, 1e-5f);
    // A zero scale cannot be undone, and the result is the zero matrix. Callers that may pass such
    // a matrix have to test for that themselves.
    EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).inverse() == Matrix4x4::zero);
}

TEST(Matrix4x4, TrsDecomposesIntoRotationAndScale) {
    const Matrix4x4 m = Matrix4x4::TRS(kPos, kRot, kScale);
    EXPECT_TRUE(m.GetPosition() == kPos);
    EXPECT_TRUE(m.lossyScale() == kScale);
    EXPECT_LT(Quaternion::Angle(m.rotation(), kRot), 1e-2f);

    // Column lengths are always positive, so the minus sign cannot be read from them. It has to
    // return on x, or the recovered rotation would no longer match kRot.
    const Matrix4x4 mirrored = Matrix4x4::TRS(kPos, kRot, {-2, 1, 1});
    EXPECT_TRUE(mirrored.lossyScale() == Vector3(-2, 1, 1));
    EXPECT_LT(Quaternion::Angle(mirrored.rotation(), kRot), 1e-2f);
}

TEST(Matrix4x4, PerspectiveHasTheOpenGlRows) {
    const float fov = 60, aspect = 16.0f / 9.0f, n = 0.3f, f = 1000;
    // For a 60 degree field of view this is 1 / tan(30°), about 1.732, and dividing by the 16:9
    // aspect gives about 0.974 for x.
    const double focal = 1.0 / std::tan(fov / 2 * std::numbers::pi / 180);
    const double expected[4][4] = {
        {focal / aspect, 0, 0, 0}, {0, focal, 0, 0}, {0, 0, -(f + n) / (f - n), -2.0 * f * n / (f - n)}, {0, 0, -1, 0}};
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // The tolerance grows with the size of the expected entry, and entries expected to be zero may
    // be off by only 1e-7.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(p(row, col), expected[row][col], 1e-6 * std::fabs(expected[row][col]) + 1e-7)
                << row << "," << col;
    // The near plane (looking down -z) maps to depth -1, the far plane to +1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -n}).z, -1.0f, 1e-5f);
    // This needs the divide by w: at -1000 both z and w come out as 1000, and their ratio is 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -f}).z, 1.0f, 1e-4f);
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace) {
    // Near and far are distances in front of the camera, so the box reaches from z = -0.5 to z =
    // -100.
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 0.5f, 100);
    ExpectNear(o.MultiplyPoint({-4, -3, -0.5f}), {-1, -1, -1}, 1e-6f);
    ExpectNear(o.MultiplyPoint({4, 3, -100}), {1, 1, 1}, 1e-6f);
}

TEST(Matrix4x4, LookAtPlacesAndFacesTheObject) {
    const Vector3 from{1, 2, 3}, to{4, 2, 7};
    const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(m.GetPosition() == from);
    // The offset (3, 0, 4) has length 5, so forward becomes (0.6, 0, 0.8). It is horizontal, which
    // is why up stays exactly up in the next check.
    ExpectNear(m.MultiplyVector(Vector3::forward), (to - from).normalized(), 1e-6f);
    ExpectNear(m.MultiplyVector(Vector3::up), Vector3::up, 1e-6f);
}
