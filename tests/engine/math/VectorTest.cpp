/*
 * Checks the vector types: equality, normalizing, text, movement, angles, projections, conversions
 * and operators. The float vectors compare with a small tolerance, so EXPECT_TRUE with == passes
 * on nearly equal values, while Vector2Int compares exactly. Several checks feed in zero or tiny
 * vectors, which must give a defined result and not NaN.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector4.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector4;

TEST(Vector, EqualityIsApproximateExceptForIntVectors) {
    // A difference of 0.000009 still counts as equal and one of 0.00002 does not, so the limit
    // lies near 0.00001.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1.00002f, 2, 3));
    EXPECT_TRUE(Vector2(5, 5) == Vector2(5.000007f, 5));
    EXPECT_FALSE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, 0.00002f));
    EXPECT_FALSE(Vector2Int(1, 2) == Vector2Int(1, 3));
}

TEST(Vector, NormalizedIsZeroForTinyVectors) {
    EXPECT_TRUE(Vector3(3, 4, 0).normalized() == Vector3(0.6f, 0.8f, 0));
    // Below a small length the direction is mostly rounding noise, so the result is the zero
    // vector and not a unit vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().x, 0.0f);
    EXPECT_EQ(Vector2(0, 1e-6f).normalized().y, 0.0f);
    Vector3 v{0, 0, -5};
    v.Normalize();
    EXPECT_TRUE(v == Vector3::back);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 2).magnitude(), 3.0f);
}

TEST(Vector, ToStringUsesTwoDecimalsInvariant) {
    // The float 1.005 lies just under its decimal value and still prints as 1.01, and -0.004
    // prints without a minus sign, as in the FormatFixed tests.
    EXPECT_EQ(Vector3(1.005f, -0.004f, 2.5f).ToString(), "(1.01, 0.00, 2.50)");
    EXPECT_EQ(Vector2(-0.001f, 99.999f).ToString(), "(0.00, 100.00)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.00, 2.00, 3.00, 4.00)");
    EXPECT_EQ(Vector2Int(-3, 7).ToString(), "(-3, 7)");
}

TEST(Vector, InterpolationAndMovement) {
    const Vector3 a{0, 0, 0}, b{10, -10, 4};
    EXPECT_TRUE(Vector3::Lerp(a, b, 2) == b);
    EXPECT_TRUE(Vector3::LerpUnclamped(a, b, 2) == Vector3(20, -20, 8));
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3) == Vector3(0, 0, 3));
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 3) == Vector3(0, 0, 10));
    // The distance is 5, so a step of 2.5 covers half of it on both axes.
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f) == Vector2(1.5f, 2));

    Vector3 velocity;
    Vector3 position;
    // SmoothDamp reads and updates the velocity, so the same variable must be passed on every
    // frame.
    for (int frame = 0; frame < 240; ++frame) position = Vector3::SmoothDamp(position, b, velocity, 0.3f, 1.0f / 60);
    EXPECT_LT(Vector3::Distance(position, b), 1e-3f);
}

TEST(Vector, AnglesAreDegreesAndSignedLeftHanded) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::up), 90.0f);
    // A zero vector has no direction, and the angle is defined as 0.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
    // Turning from forward to right is a positive yaw about up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
}

TEST(Vector, ProjectionsAndReflection) {
    const Vector3 v{3, 4, 5};
    // The length of 2 is deliberate input: projection has to divide by the squared length. For v
    // the dot product is 8, 8 / 4 = 2, and 2 times the normal gives y = 4.
    const Vector3 normal{0, 2, 0};
    EXPECT_TRUE(Vector3::Project(v, normal) == Vector3(0, 4, 0));
    EXPECT_TRUE(Vector3::ProjectOnPlane(v, normal) == Vector3(3, 0, 5));
    EXPECT_TRUE(Vector3::Project(v, Vector3::zero) == Vector3::zero);
    // Nothing can be projected onto a zero normal, so nothing is removed and v comes back whole.
    EXPECT_TRUE(Vector3::ProjectOnPlane(v, Vector3::zero) == v);
    EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up) == Vector3(1, 1, 0));
    EXPECT_TRUE(Vector2::Reflect({1, -1}, Vector2::up) == Vector2(1, 1));
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
    // The length is 10 and the limit 5, so each component is halved. The shorter vector in the
    // next line is left as it is.
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 6, 8}, 5) == Vector3(0, 3, 4));
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 3, 0}, 5) == Vector3(0, 3, 0));
    EXPECT_TRUE(Vector4::Project({1, 2, 3, 4}, Vector4::zero) == Vector4::zero);
}

TEST(Vector, ConversionsBetweenSizes) {
    // These lines also need the conversions to be implicit, since they would not compile
    // otherwise. Added components are 0 and surplus ones are dropped.
    const Vector3 fromTwo = Vector2(1, 2);
    EXPECT_EQ(fromTwo.z, 0.0f);
    const Vector2 fromThree = Vector3(1, 2, 3);
    EXPECT_TRUE(fromThree == Vector2(1, 2));
    const Vector4 fromThreeToFour = Vector3(1, 2, 3);
    // The added w is 0 and not 1, so a 4x4 matrix applied to this vector would leave out its
    // translation.
    EXPECT_EQ(fromThreeToFour.w, 0.0f);
    const Vector3 fromFour = Vector4(1, 2, 3, 4);
    EXPECT_TRUE(fromFour == Vector3(1, 2, 3));
    const Vector2 fromInt = Vector2Int(3, -4);
    EXPECT_TRUE(fromInt == Vector2(3, -4));
    // A float factor makes a Vector2 instead of truncating to int.
    EXPECT_TRUE(Vector2Int(3, -4) * 0.5f == Vector2(1.5f, -2));
    EXPECT_TRUE(Vector2Int(3, -4) * 2 == Vector2Int(6, -8));
}

TEST(Vector, IntVectorsRoundPerComponent) {
    // Ties go to the even integer here as well, so 2.5 gives 2 and -2.5 gives -2.
    EXPECT_TRUE(Vector2Int::RoundToInt({2.5f, -2.5f}) == Vector2Int(2, -2));
    EXPECT_TRUE(Vector2Int::FloorToInt({-0.5f, 1.9f}) == Vector2Int(-1, 1));
    EXPECT_TRUE(Vector2Int::CeilToInt({-0.5f, 1.1f}) == Vector2Int(0, 2));
    EXPECT_FLOAT_EQ(Vector2Int::Distance({0, 0}, {3, 4}), 5.0f);
    EXPECT_EQ(Vector2Int(3, 4).sqrMagnitude(), 25);
}

TEST(Vector, IndexingAndCompoundAssignment) {
    Vector3 v{1, 2, 3};
    v[2] = 9;
    v += Vector3::one;
    v *= 2;
    // The steps give (1, 2, 9), then (2, 3, 10), then (4, 6, 20).
    EXPECT_TRUE(v == Vector3(4, 6, 20));
    EXPECT_EQ(v[1], 6.0f);
    EXPECT_TRUE(-v == Vector3(-4, -6, -20));
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {4, 5, 6}) == Vector3(4, 10, 18));
    EXPECT_TRUE(Vector3::Min({1, 5, 3}, {4, 2, 6}) == Vector3(1, 2, 3));
}
