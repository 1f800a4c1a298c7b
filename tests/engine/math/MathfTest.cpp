/*
 * Checks the scalar helpers of Mathf: rounding, wrapping, angles, clamping, interpolation, damping
 * and powers of two. Most tests compare literal inputs with literal results, and many of those sit
 * on an edge such as a tie, a reversed range or NaN. Only SmoothDamp needs state between calls:
 * its caller keeps the velocity and passes it back each frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Mathf.h"

using engine::Mathf;

TEST(Mathf, RoundingIsBankers) {
    struct Case {
        float value;
        int rounded;
    };
    // Ties go to the even neighbour, so 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again. Values off
    // a tie, such as 2.6, go to the nearest integer.
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {-0.5f, 0}, {3.5f, 4}, {2.6f, 3}, {-1.4f, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
    }
}

TEST(Mathf, FloorAndCeilToInt) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    // Outside int's range and NaN: INT_MIN, never undefined behaviour.
    EXPECT_EQ(Mathf::FloorToInt(3e9f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(NAN), INT_MIN);
}

TEST(Mathf, RepeatAndAngleDifferences) {
    // Callers therefore cannot rely on the result being strictly below the length.
    EXPECT_EQ(Mathf::Repeat(-1e-8f, 360), 360.0f);  // float rounding lands exactly on the length
    EXPECT_EQ(Mathf::Repeat(370, 360), 10.0f);
    EXPECT_EQ(Mathf::Repeat(-10, 360), 350.0f);
    EXPECT_EQ(Mathf::PingPong(3, 2), 1.0f);
    // The value runs 0 to 2 and back with a period of 4, so 5 is the same point as 1.
    EXPECT_EQ(Mathf::PingPong(5, 2), 1.0f);

    struct Case {
        float current, target, delta;
    };
    // The difference is wrapped to the range above -180 up to and including 180. From 10 to 350 is
    // 340, which becomes -20, and a half turn comes out as +180 in either direction.
    const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {0, 540, 180}, {720, 45, 45}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;

    // The result is not wrapped back: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // The step of 30 exceeds the 20 degrees left, so the target comes back as it was passed, 10
    // and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);
}

TEST(Mathf, ClampTestsTheLowerBoundFirst) {
    // With reversed bounds, 5 is below the lower bound 10, so 10 is returned before the upper
    // bound 0 matters.
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);  // mixed arguments pick the float version
    // NaN compares false against both bounds and so passes through unchanged.
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(NAN)));
    EXPECT_EQ(Mathf::Clamp01(-3), 0.0f);
    EXPECT_EQ(Mathf::Max(2, 2.5f), 2.5f);
}

TEST(Mathf, InterpolationHelpers) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    // Equal ends leave no range to divide by, and the result is 0 instead of NaN or infinity.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 5), 0.5f);
    // The raw ratio is (12 - 10) / (0 - 10) = -0.2, which is clamped to 0.
    EXPECT_EQ(Mathf::InverseLerp(10, 0, 12), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot) {
    float velocity = 0;
    float value = 0;
    float previous = value;
    // These 240 steps of 1/60 make four seconds. Each value must lie between the previous one and
    // the target, which rules out both overshoot and swinging back.
    for (int frame = 0; frame < 240; ++frame) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    float limited = 0;
    // The velocity still holds the state of the first run and must be cleared before an unrelated
    // one starts.
    velocity = 0;
    for (int frame = 0; frame < 30; ++frame) limited = Mathf::SmoothDamp(limited, 100, velocity, 0.1f, 2.0f, 1.0f / 60);
    EXPECT_LE(limited, 2.0f * 0.5f + 1e-4f);  // at most maxSpeed over the half second
}

TEST(Mathf, PowersOfTwo) {
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
    struct Case {
        int value, closest;
    };
    // A tie goes up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. Zero stays 0.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 4}, {5, 4}, {6, 8}, {1000, 1024}, {1 << 20, 1 << 20}};
    for (const Case& c : cases) EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    EXPECT_EQ(Mathf::NextPowerOfTwo(33), 64);
}
