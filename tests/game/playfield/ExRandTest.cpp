/*
 * Draws 2000 rounds from ExRand's float, integer and vector generators and checks that each result
 * stays within its bounds.
 */
#include "game/playfield/ExRand.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane {
namespace {

TEST(ExRandTest, ValuesStayInTheirRanges) {
    std::set<int> ints;
    for (int n = 0; n < 2000; ++n) {
        const float u = ExRand::FU();
        EXPECT_TRUE(u >= 0.0f && u <= 1.0f);
        const float s = ExRand::FS();
        EXPECT_TRUE(s >= -1.0f && s <= 1.0f);
        const float f = ExRand::F(2.0f, 4.0f);
        EXPECT_TRUE(f >= 2.0f && f <= 4.0f);
        ints.insert(ExRand::I(-1, 2));
        EXPECT_NEAR(ExRand::UV3().magnitude(), 1.0f, 1e-5f);
        EXPECT_LE(ExRand::V3().sqrMagnitude(), 1.0f);
        EXPECT_LE(ExRand::V2().sqrMagnitude(), 1.0f);
    }
    // All three integers must turn up and 2 must not: the upper bound is exclusive, yet I(4, 4)
    // gives 4.
    EXPECT_EQ(ints, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(ExRand::I(4, 4), 4);
}

}  // namespace
}  // namespace korvane
