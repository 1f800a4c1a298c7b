/*
 * Pins the numeric edge cases of the math helpers: unit conversion, clamping, angle wrapping,
 * Hermite easing and normalising factors. Most results are compared exactly, because rounding and
 * the order of operations are part of what callers get. Rewriting a formula into an algebraically
 * equal one can therefore fail here.
 */
#include "game/sheet/ExMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>

namespace korvane {
namespace {

TEST(ExMathTest, MillisecondsAndSeconds) {
    EXPECT_EQ(ExMath::MsToSec(1000), 1.0f);
    // The conversion multiplies by 0.001f, which is slightly above 0.001, so 1500 lands one float
    // step over 1.5. Dividing by 1000 would give 1.5 exactly.
    EXPECT_EQ(ExMath::MsToSec(1500), 1.5000001f);
    EXPECT_NE(ExMath::MsToSec(1500), 1.5f);
    EXPECT_EQ(std::bit_cast<uint32_t>(0.001f), 0x3A83126Fu);
    const struct {
        float sec;
        int ms;
    } cases[] = {{1.2345f, 1234},
                 {-0.0009f, 0},
                 {-1.5f, -1500},
                 {0.0f, 0},
                 {2147483.5f, 2147483520},
                 {NAN, INT_MIN},
                 {INFINITY, INT_MIN},
                 {3e9f, INT_MIN},
                 {-2147483.648f, -2147483648}};
    // Fractions are cut toward zero, so -0.9 ms becomes 0. The product is a float: 2147483500
    // rounds to 2147483520, the nearest value it can hold. NaN and results too large for an int
    // give INT_MIN.
    for (const auto& c : cases) EXPECT_EQ(ExMath::SecToMs(c.sec), c.ms) << c.sec;
}

TEST(ExMathTest, Clamps) {
    EXPECT_EQ(ExMath::ClampMin(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(ExMath::ClampMin(3.0f, 2.0f), 3.0f);
    EXPECT_EQ(ExMath::ClampMax(3.0f, 2.0f), 2.0f);
    EXPECT_EQ(ExMath::ClampMin(1, 2), 2);
    EXPECT_EQ(ExMath::ClampMax(3, 2), 2);
    EXPECT_EQ(ExMath::Clamp(5, 10, 0), 10);  // min is tested first
    EXPECT_EQ(ExMath::Clamp(2.5, 0.0, 1.0), 1.0);
    EXPECT_EQ(ExMath::ClampMin(std::string("a"), std::string("b")), "b");
    EXPECT_EQ(ExMath::ClampMax(std::string("c"), std::string("b")), "b");
    EXPECT_EQ(ExMath::Sign(0.0f), 1.0f);
    EXPECT_EQ(ExMath::Sign(-0.5f), -1.0f);
    EXPECT_EQ(ExMath::Abs(-2.0f), 2.0f);
    EXPECT_EQ(ExMath::Sqr(-3.0f), 9.0f);
}

// The range includes min but not max, so 180 wraps to -180. The exception is a tiny negative
// angle: -1e-8 + 360 rounds to 360.
TEST(ExMathTest, WrappingAngles) {
    const struct {
        float a, min, max, wrapped;
    } cases[] = {{190, -180, 180, -170}, {-540, -180, 180, -180}, {180, -180, 180, -180}, {179, -180, 180, 179},
                 {725, 0, 360, 5},       {-1e-8f, 0, 360, 360}};  // rounding can give max itself
    for (const auto& c : cases) EXPECT_EQ(ExMath::GetDeltaDegree(c.a, c.min, c.max), c.wrapped) << c.a;
    EXPECT_FLOAT_EQ(ExMath::GetDeltaRadian(7.0f, -3.14159274f, 3.14159274f), 7.0f - 2 * 3.14159274f);
    EXPECT_EQ(ExMath::GetDeltaAngle(190, -180, 180), -170);
}

TEST(ExMathTest, HermiteEasing) {
    EXPECT_EQ(ExMath::Hermite01(0.5f), 0.5f);
    EXPECT_EQ(ExMath::Hermite01(0.0f), 0.0f);
    EXPECT_EQ(ExMath::Hermite01(1.0f), 1.0f);
    EXPECT_EQ(ExMath::Hermite(2.0f, 5.0f, 0.0f, 0.0f, 0.0f), 2.0f);
    EXPECT_EQ(ExMath::Hermite(2.0f, 5.0f, 0.0f, 0.0f, 1.0f), 5.0f);
    // With velocities: at t = 0.5 the weights are 1/2, 1/2, 1/8, -1/8.
    EXPECT_EQ(ExMath::Hermite(0.0f, 4.0f, 8.0f, 16.0f, 0.5f), 2.0f + 1.0f - 2.0f);
    // Each component is eased on its own; for x that is 0/2 + 4/2 + 8/8 - 16/8 = 1.
    const engine::Vector3 v = ExMath::Hermite(engine::Vector3(0, 2, 4), engine::Vector3(4, 2, 0),
                                              engine::Vector3(8, 0, 0), engine::Vector3(16, 0, 0), 0.5f);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 2.0f);
    const engine::Vector2 w = ExMath::Hermite(engine::Vector2(0, 1), engine::Vector2(1, 0), engine::Vector2(0, 0),
                                              engine::Vector2(0, 0), 0.5f);
    EXPECT_EQ(w.x, 0.5f);
    EXPECT_EQ(w.y, 0.5f);
}

// The factor is one over the length, 1/5 here; a zero vector gives 0 instead of a division by
// zero.
TEST(ExMathTest, Normalizers) {
    EXPECT_EQ(ExMath::Normalizer(engine::Vector2(3, 4)), 0.2f);
    EXPECT_EQ(ExMath::Normalizer(engine::Vector3(0, 3, 4)), 0.2f);
    EXPECT_EQ(ExMath::Normalizer(engine::Vector2(0, 0)), 0.0f);
    EXPECT_EQ(ExMath::Normalizer(engine::Vector3(0, 0, 0)), 0.0f);
}

}  // namespace
}  // namespace korvane
