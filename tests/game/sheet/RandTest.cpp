/*
 * Pins the random generator to exact sequences, so that a given seed keeps producing the same
 * draws. The 64-bit state holds the current value in its low half and a carry in its high half; a
 * step replaces both, and the draw functions then derive their result from the new low half. Tests
 * read or set the state directly to check how far a draw advances it or to force a particular
 * outcome.
 */
#include "game/sheet/Rand.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>

namespace korvane {
namespace {

// A generator whose next draw sees `low16` as the low 16 bits of the state: from carry c and
// value 0, one step gives exactly c.
Rand WithLow16(uint16_t low16) {
    // Any nonzero seed would do: it only keeps the constructor off the clock, and the next line
    // replaces the state.
    Rand r(1);
    r.seed = uint64_t{low16} << 32;
    return r;
}

TEST(RandTest, StatesOfSeedOne) {
    Rand r(1);
    EXPECT_EQ(r.seed, 0xFFFFFFFF00000001u);
    const uint64_t states[] = {0x00000001FFFFDA60u, 0xFFFFB4C105877E61u, 0x05877D91FB943182u};
    for (uint64_t state : states) {
        r.calc();
        EXPECT_EQ(r.seed, state);
    }
}

// i() drops the top bit of the new value: 0xFFFFDA60 becomes 0x7FFFDA60 = 2147474016. A range
// takes the remainder, here 2147474016 % 12 = 0, and fu() scales the low 16 bits, 0xDA60 / 65535 =
// 0.85304.
TEST(RandTest, DrawsOfSeedOne) {
    Rand ints(1);
    for (int expected : {2147474016, 92765793, 2073309570, 1498739667, 949165436}) EXPECT_EQ(ints.i(), expected);
    Rand cells(1);
    for (int expected : {0, 9, 6, 3, 8, 7, 6, 6}) EXPECT_EQ(cells.i(0, 12), expected);
    Rand fractions(1);
    for (float expected : {0.85304034f, 0.49367514f, 0.19339284f}) EXPECT_EQ(fractions.fu(), expected);
}

TEST(RandTest, InlinedStepsGiveTheSameSequence) {
    Rand called(-12345);
    uint64_t inlined = called.seed;
    for (int n = 0; n < 1000; ++n) {
        inlined = Rand::Step(inlined);
        EXPECT_EQ(called.calc(), static_cast<int>(static_cast<uint32_t>(inlined)));
    }
}

TEST(RandTest, NegativeSeedsKeepTheirBitsAndSetSeedSkipsTheClock) {
    Rand r(-1);
    EXPECT_EQ(r.seed, 0xFFFFFFFFFFFFFFFFu);
    r.SetSeed(0);
    EXPECT_EQ(r.seed, 0xFFFFFFFF00000000u);
}

TEST(RandTest, SeedZeroTakesTheClock) {
    const uint32_t before = static_cast<uint32_t>(Rand::LocalClockTicks());
    const Rand r(0);
    const uint32_t after = static_cast<uint32_t>(Rand::LocalClockTicks());
    const uint32_t value = static_cast<uint32_t>(r.seed);
    EXPECT_EQ(r.seed >> 32, 0xFFFFFFFFu);
    EXPECT_LE(value - before, after - before);  // within [before, after], also across a wrap
    // The same tick gives the same sequence.
    Rand a(1), b(1);
    // SetSeed takes the value literally, whereas the constructor would read the clock again if it
    // happened to be 0.
    a.SetSeed(static_cast<int>(value));
    b.SetSeed(static_cast<int>(value));
    for (int n = 0; n < 10; ++n) EXPECT_EQ(a.i(), b.i());
}

TEST(RandTest, LocalClockTicksCountFromYearOne) {
    // 2024-01-01 is 638396640000000000 ticks; every clock this runs on is later than that.
    EXPECT_GT(Rand::LocalClockTicks(), 638396640000000000);
}

TEST(RandTest, RangesOfOneAndOfNothing) {
    Rand r(7);
    for (int n = 0; n < 100; ++n) {
        const uint64_t before = r.seed;
        EXPECT_EQ(r.i(5, 6), 5);
        EXPECT_NE(r.seed, before);
    }
    const uint64_t before = r.seed;
    // An empty range returns its lower bound but still uses up one step, so later draws do not
    // depend on whether a range was empty.
    EXPECT_EQ(r.i(5, 5), 5);
    EXPECT_EQ(r.seed, Rand::Step(before));
    std::set<int> seen;
    for (int n = 0; n < 1000; ++n) seen.insert(r.i(-1, 2));
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    // The widest ranges wrap like 32-bit arithmetic instead of failing.
    for (int n = 0; n < 100; ++n) r.i(-2147483647 - 1, 2147483647);
}

// Both ends are reachable, since the divisor is 65535. boolean(p) accepts a fraction equal to p,
// so even p = 0 succeeds when the 16 bits are zero.
TEST(RandTest, FractionsAtTheEndsOfTheLow16Bits) {
    EXPECT_EQ(WithLow16(0x0000).fu(), 0.0f);
    EXPECT_EQ(WithLow16(0xFFFF).fu(), 1.0f);
    EXPECT_EQ(WithLow16(0x0000).fs(), -1.0f);
    EXPECT_EQ(WithLow16(0xFFFF).fs(), 1.0f);
    EXPECT_TRUE(WithLow16(0x0000).boolean(0.0f));
    EXPECT_FALSE(WithLow16(0x0001).boolean(0.0f));
    Rand r(99);
    for (int n = 0; n < 1000; ++n) EXPECT_TRUE(r.boolean(1.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(Rand::K), 0x37800080u);
}

TEST(RandTest, SignsAndVectors) {
    Rand r(3);
    std::set<float> signs;
    for (int n = 0; n < 100; ++n) signs.insert(r.sign());
    EXPECT_EQ(signs, (std::set<float>{-1.0f, 1.0f}));
    for (int n = 0; n < 100; ++n) {
        const uint64_t before = r.seed;
        const engine::Vector3 v = r.uv3();
        // A 3D unit vector costs exactly three steps; changing that would shift the draws after
        // it.
        EXPECT_EQ(r.seed, Rand::Step(Rand::Step(Rand::Step(before))));
        EXPECT_NEAR(v.magnitude(), 1.0f, 1e-6f);
        const engine::Vector2 w = r.uv2();
        EXPECT_NEAR(w.magnitude(), 1.0f, 1e-6f);
    }
}

TEST(RandTest, FloatRangeAndStatics) {
    Rand r(11);
    for (int n = 0; n < 1000; ++n) {
        const float value = r.f(-2.0f, 3.0f);
        EXPECT_GE(value, -2.0f);
        EXPECT_LE(value, 3.0f);
    }
    // Integer ranges leave out the upper bound, while float ranges may return it.
    const int shared = Rand::I(0, 10);
    EXPECT_GE(shared, 0);
    EXPECT_LT(shared, 10);
    EXPECT_EQ(&Rand::instance(), &Rand::instance());
}

}  // namespace
}  // namespace korvane
