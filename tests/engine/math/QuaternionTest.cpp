/*
 * Checks Quaternion's conventions: the left-handed axes, the Euler order, the angles read back,
 * products, interpolation and construction from directions. A quaternion and its negation describe
 * the same turn but have different components. Tests that care only about the turn therefore
 * measure Quaternion::Angle, while the ExpectNear helper for quaternions also pins the sign. Euler
 * angles are ambiguous in a similar way, so the large round trip compares rotations and not
 * angles.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// This compares component by component, so q and -q fail here although they turn a vector the same
// way. Use it only where the sign of the result is fixed.
void ExpectNear(Quaternion actual, Quaternion expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

std::string Text(Vector3 euler) { return "Euler" + euler.ToString(); }

}  // namespace

TEST(Quaternion, AxesAreLeftHandedYUp) {
    struct Case {
        Vector3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw turns right
        {{90, 0, 0}, Vector3::forward, Vector3::down},   // positive pitch looks down
        {{0, 0, 90}, Vector3::right, Vector3::up},       // positive roll turns right to up
        {{0, 90, 0}, Vector3::right, Vector3::back},    {{0, 0, 0}, Vector3{1, 2, 3}, Vector3{1, 2, 3}},
    };
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected, 1e-6f, Text(c.euler));
}

TEST(Quaternion, EulerMatchesWorkedExamples) {
    ExpectNear(Quaternion::Euler(30, 45, 60), {0.391904f, 0.200562f, 0.360423f, 0.822363f}, 1e-6f, "30,45,60");
    // The expected values have four decimals, so the tolerance is wider than in the line above.
    ExpectNear(Quaternion::Euler(100, 55, -11), {0.6479f, 0.3606f, -0.4067f, 0.5336f}, 1e-4f, "100,55,-11");
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const float x = 25, y = -70, z = 130;
    // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
    const Quaternion composed = Quaternion::Euler(0, y, 0) * Quaternion::Euler(x, 0, 0) * Quaternion::Euler(0, 0, z);
    ExpectNear(Quaternion::Euler(x, y, z), composed, 1e-6f, "qY * qX * qZ");
}

TEST(Quaternion, EulerAnglesWrapLikeTheEngine) {
    struct Case {
        Vector3 euler, expected;
        float tolerance;
    };
    // Pitch can only come back within 90 degrees of level. A pitch of 100 is therefore returned as
    // 180 - 100 = 80, with yaw and roll each turned by 180: 55 becomes 235 and -11 becomes 169.
    // The 0.0001 rad below is about 0.0057 degrees, so -0.001 stays negative while -0.006 wraps to
    // 359.994.
    const Case cases[] = {
        {{-10, 0, 0}, {350, 0, 0}, 1e-3f},
        {{0, -90, 0}, {0, 270, 0}, 1e-3f},
        {{180, 0, 0}, {0, 180, 180}, 1e-3f},
        {{120, 0, 0}, {60, 180, 180}, 1e-3f},
        {{45, 200, -30}, {45, 200, 330}, 1e-3f},
        {{100, 55, -11}, {80, 235, 169}, 1e-3f},
        // Within 0.0001 rad of the wrap point the value is not moved: tiny negatives survive and
        // angles just under 360 come back as tiny negatives.
        {{0, -0.001f, 0}, {0, -0.001f, 0}, 2e-5f},
        {{0, 359.999f, 0}, {0, -0.001f, 0}, 2e-5f},
        {{0, 0.004f, 0}, {0, 0.004f, 0}, 2e-5f},
        {{0, -0.006f, 0}, {0, 359.994f, 0}, 1e-4f},
    };
    for (const Case& c : cases)
        ExpectNear(Quaternion::Euler(c.euler).eulerAngles(), c.expected, c.tolerance, Text(c.euler));
}

TEST(Quaternion, EulerAnglesRoundTripAwayFromStraightUpOrDown) {
    // The pitches stop at 85 degrees because the angles snap nearer to vertical, which the next
    // test covers. Together the three lists make 315 combinations.
    const float pitches[] = {-85, -60, -30, -5, 0, 10, 45, 80, 85};
    const float yaws[] = {-170, -45, 0, 30, 90, 179, 270};
    const float rolls[] = {-150, -10, 0, 60, 180};
    for (float pitch : pitches)
        for (float yaw : yaws)
            for (float roll : rolls) {
                const Vector3 euler{pitch, yaw, roll};
                const Quaternion q = Quaternion::Euler(euler);
                const Vector3 back = q.eulerAngles();
                // The angles read back may differ from the input and still be right, so they are
                // turned into a rotation again before comparing.
                EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), q), 0.01f) << Text(euler);
                // Angles just below zero are not wrapped, so the lower limit is slightly negative
                // and not 0.
                EXPECT_GE(back.x, -0.006f);
                EXPECT_LT(back.x, 360.0f);
                EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << Text(euler);
            }
}

TEST(Quaternion, EulerAnglesSnapPitchNearStraightUpOrDown) {
    struct Case {
        Vector3 euler, expected;
    };
    // Snapped pitch is exact, roll is 0 and the yaw absorbs the roll (yaw - roll looking down,
    // yaw + roll looking up).
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{88, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        // For {90, 30, 20} the yaw becomes 30 - 20 = 10, and for {-90, 30, 20} it becomes 30 + 20
        // = 50.
        const Vector3 actual = Quaternion::Euler(c.euler).eulerAngles();
        ExpectNear(actual, c.expected, 1e-3f, Text(c.euler));
        // The snapped pitch is assigned and not computed, so it is compared exactly.
        EXPECT_TRUE(actual.x == 90.0f || actual.x == 270.0f) << Text(c.euler);
    }
    // With the 88 degree case above, this places the snap threshold between 87 and 88 degrees.
    ExpectNear(Quaternion::Euler(87, 0, 0).eulerAngles(), {87, 0, 0}, 1e-3f, "below the snap");
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    const Quaternion qs[] = {Quaternion::Euler(30, 45, 60), Quaternion::Euler(-80, 10, 170),
                             Quaternion::AngleAxis(33, {1, 2, 3})};
    const Vector3 v{0.5f, -2, 7};
    // All nine ordered pairs are tried. Rotations about different axes do not commute, so a
    // swapped multiplication order would show.
    for (const Quaternion& a : qs)
        for (const Quaternion& b : qs) EXPECT_TRUE((a * b) * v == a * (b * v)) << a.ToString() << " " << b.ToString();
    // A local turn: yaw 90 then, in the turned frame, pitch 90 looks down.
    ExpectNear((Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)) * Vector3::forward, Vector3::down, 1e-6f,
               "local pitch");
}

TEST(Quaternion, EqualityUsesDotSoNegatedIsNotEqual) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_TRUE(q == q);
    // The dot product of q and -q is -1, so == sees them as different. Angle ignores the sign and
    // reports 0 for the same pair, which makes it the test for equal turns.
    EXPECT_FALSE(q == negated);
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity);
    // A quaternion of length zero cannot be scaled to length one and becomes the identity.
    EXPECT_TRUE(Quaternion::Normalize({0, 0, 0, 0}) == Quaternion::identity);
}

TEST(Quaternion, InterpolationTakesTheShortPath) {
    // Euler(0, 350, 0) has a negative w, so a naive blend with the identity would swing through 175.
    const Quaternion from = Quaternion::identity;
    const Quaternion to = Quaternion::Euler(0, 350, 0);
    // A yaw of 350 is the same turn as -10, so halfway along the short path is -5.
    const Quaternion halfway = Quaternion::Euler(0, -5, 0);
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(from, to, 0.5f), halfway), 1e-3f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(from, to, 0.5f), halfway), 1e-3f);

    const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    ExpectNear(Quaternion::Slerp(from, yaw90, 0.25f), Quaternion::Euler(0, 22.5f, 0), 1e-6f, "slerp quarter");
    ExpectNear(Quaternion::Slerp(from, yaw90, 2.0f), yaw90, 1e-6f, "slerp clamps t");
    // Without the clamp, t = 2 carries on past the target to twice the angle, 180 degrees.
    ExpectNear(Quaternion::SlerpUnclamped(from, yaw90, 2.0f), Quaternion::Euler(0, 180, 0), 1e-6f, "unclamped");
    // At t = 0.5 Lerp and Slerp agree by symmetry. At other values between 0 and 1 Lerp drifts
    // from the even angle, so 0.5 is the point to compare.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(from, yaw90, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 1e-3f);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::RotateTowards(Quaternion::identity, to, 30)), 30.0f,
                1e-3f);
    // The allowed step of 120 is more than the 90 degrees left, so the result stops at the target.
    EXPECT_TRUE(Quaternion::RotateTowards(Quaternion::identity, to, 120) == to);
}

TEST(Quaternion, ConstructionFromDirections) {
    // The axis has length 2 and must be normalized first, or the quaternion would not have length
    // one.
    ExpectNear(Quaternion::AngleAxis(90, {0, 2, 0}), Quaternion::Euler(0, 90, 0), 1e-6f, "angle axis");
    // With no axis or no direction to work from, the result is the identity.
    EXPECT_TRUE(Quaternion::AngleAxis(90, Vector3::zero) == Quaternion::identity);
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::forward) == Quaternion::identity);
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
    ExpectNear(Quaternion::LookRotation({1, 0, 1}), Quaternion::Euler(0, 45, 0), 1e-6f, "look right-forward");
    // This up vector is perpendicular to the forward direction, so the result can honour both, and
    // the dot product below must be 1.
    const Quaternion tilted = Quaternion::LookRotation(Vector3::right, {0, 1, 1});
    ExpectNear(tilted * Vector3::forward, Vector3::right, 1e-6f, "tilted forward");
    EXPECT_NEAR(Vector3::Dot(tilted * Vector3::up, Vector3{0, 1, 1}.normalized()), 1.0f, 1e-6f);
    // Forward parallel to up: still faces the requested way.
    ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up, 1e-6f, "look up");

    // The pairs include vectors that are not unit length and two that are exactly opposite.
    // Opposite vectors have a zero cross product, so it gives no axis and some perpendicular one
    // has to be found.
    const Vector3 pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {3, 0, 3}}, {{1, 2, 3}, {-1, -2, -3}}, {{0, 0, 1}, {0, 0, -1}}};
    for (const auto& p : pairs) {
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        ExpectNear(q * p[0].normalized(), p[1].normalized(), 1e-6f, p[0].ToString() + " -> " + p[1].ToString());
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    }
}

TEST(Quaternion, ToStringUsesFiveDecimals) {
    EXPECT_EQ(Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}
