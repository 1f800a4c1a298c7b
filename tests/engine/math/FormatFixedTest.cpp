/*
 * Checks the text FormatFixed makes from a float and a number of decimals. A value is first cut to
 * seven significant digits and only then rounded to the requested decimals, with halves going away
 * from zero. One table covers finite values, and a second test covers NaN and the infinities.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/FormatFixed.h"

using engine::FormatFixed;

TEST(FormatFixed, RoundsToSevenDigitsThenHalfUp) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    };
    // Float 9.999 carries into a new digit and gives 10.00. The value 1234567.5 has eight digits,
    // so the first rounding already makes it 1234568. Results that round to zero lose their minus
    // sign, as -0.04 does.
    const Case cases[] = {
        {1.05f, 1, "1.1"},  // 1.0499999523... reads as 1.050000 first
        {0.35f, 1, "0.4"},
        {99.95f, 1, "100.0"},
        {1.005f, 2, "1.01"},
        {0.25f, 1, "0.3"},
        {0.125f, 2, "0.13"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {-0.04f, 1, "0.0"},
        {-0.0f, 2, "0.00"},
        {0.0f, 2, "0.00"},
        {3.0f, 2, "3.00"},
        {-12.345678f, 2, "-12.35"},
        {9.999f, 2, "10.00"},
        {0.004f, 2, "0.00"},
        {0.005f, 2, "0.01"},
        {1234567.5f, 1, "1234568.0"},
        {1e10f, 2, "10000000000.00"},
        {0.000123456789f, 5, "0.00012"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
}

TEST(FormatFixed, NonFiniteValuesUseTheirNames) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<float>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(FormatFixed(std::numeric_limits<float>::infinity(), 2), "Infinity");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<float>::infinity(), 2), "-Infinity");
}
