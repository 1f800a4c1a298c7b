/*
 * Checks number formatting and parsing that follow fixed rules for digits, signs and white space.
 * Formatting comes in four kinds: seven significant digits, fixed decimals, signed whole numbers,
 * and the shortest text that reads back as the same float. Parsing returns an optional that is
 * empty for text outside the accepted style or range. The last test chains the two, formatting a
 * float, parsing the text and formatting it again.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using engine::NumberText;

// The tables of cases are laid out in columns by hand.
// clang-format off
namespace {

struct FloatText {
    float value;
    const char* text;
};

TEST(NumberTextTest, G7MatchesTheClassLibrary) {
    // Plain notation is used from 0.0001 up to below 1E+07 and an exponent outside that range.
    // 9999999.5f gives 1E+07 because floats of that size are 1 apart, so the literal is already
    // 10000000.
    const FloatText cases[] = {
        {1.0f / 3, "0.3333333"},   {0.1f + 0.2f, "0.3"},       {2.0f / 3, "0.6666667"},
        {16.666666f, "16.66667"},  {0.0001f, "0.0001"},        {0.000123456789f, "0.0001234568"},
        {-0.0f, "0"},              {12345678.0f, "1.234568E+07"}, {1e7f, "1E+07"},
        {9999999.0f, "9999999"},   {1234567.5f, "1234568"},    {0.00001f, "1E-05"},
        {FLT_MAX, "3.402823E+38"}, {1e-45f, "1.401298E-45"},   {9999999.5f, "1E+07"},
        {-1.5f, "-1.5"},           {100.0f, "100"},            {0.0f, "0"},
        {NAN, "NaN"},              {INFINITY, "Infinity"},     {-INFINITY, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::FormatG7(c.value), c.text) << c.text;
}

TEST(NumberTextTest, FixedRoundsTheSevenDigitValueHalfUp) {
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.05f, 1, "1.1"},  {0.35f, 1, "0.4"},   {99.95f, 1, "100.0"}, {1.005f, 2, "1.01"},
        {0.25f, 1, "0.3"},  {0.125f, 2, "0.13"}, {2.5f, 0, "3"},       {-2.5f, 0, "-3"},
        {-0.04f, 1, "0.0"}, {0.0f, 1, "0.0"},    {12345678.0f, 1, "12345680.0"}, {0.0004f, 3, "0.000"},
        {0.0005f, 3, "0.001"}, {-1.25f, 1, "-1.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::FormatFixed(c.value, c.decimals), c.text) << c.text;
    EXPECT_EQ(NumberText::FormatFixed(7LL, 2), "7.00");
    EXPECT_EQ(NumberText::FormatFixed(-7LL, 0), "-7");
}

TEST(NumberTextTest, SignedSectionIsChosenBeforeRounding) {
    EXPECT_EQ(NumberText::FormatSigned(5LL), "+5");
    EXPECT_EQ(NumberText::FormatSigned(1234LL), "+1234");
    EXPECT_EQ(NumberText::FormatSigned(-7LL), "-7");
    EXPECT_EQ(NumberText::FormatSigned(0LL), "0");
    EXPECT_EQ(NumberText::FormatSigned(-2147483648LL), "-2147483648");
    // The sign comes from the unrounded value, and a part that rounds to zero then shows no digit:
    // 0.4 gives "+" alone, while a true zero gives "0".
    const FloatText floats[] = {{2.5f, "+3"}, {-1.5f, "-2"}, {0.4f, "+"}, {-0.4f, "-"}, {0.0f, "0"}, {-0.0f, "0"}};
    for (const auto& c : floats) EXPECT_EQ(NumberText::FormatSigned(c.value), c.text) << c.text;
}

TEST(NumberTextTest, ShortestTextReadsBackAsTheSameFloat) {
    EXPECT_EQ(NumberText::FormatShortest(0.1f), "0.1");
    // Eight digits are needed here; the seven of FormatG7 would read back as a different float.
    EXPECT_EQ(NumberText::FormatShortest(1.0f / 3), "0.33333334");
    for (float f : {0.1f, 1.0f / 3, 1e-7f, FLT_MAX, 1e-45f, -123.456f})
        EXPECT_EQ(NumberText::ParseFloat(NumberText::FormatShortest(f)), f);
}

TEST(NumberTextTest, IntParsingAcceptsOnlyTheIntegerStyle) {
    using namespace std::literals;
    // The sv suffix keeps embedded NULs in the text. NULs may end it, even after a space, but
    // nothing else may follow them: "12 \0" is 12 and "12\0 " is refused. A no-break space does
    // not count as white space here.
    const struct {
        std::string_view text;
        std::optional<int> value;
    } cases[] = {
        {"007"sv, 7},            {"-0"sv, 0},            {" +12 "sv, 12},         {"\t42\r\n"sv, 42},
        {"12\0\0"sv, 12},        {"12 \0"sv, 12},         {"2147483647"sv, 2147483647},
        {"-2147483648"sv, -2147483647 - 1},
        {""sv, std::nullopt},    {"   "sv, std::nullopt}, {"1,000"sv, std::nullopt}, {"1.0"sv, std::nullopt},
        {"1e3"sv, std::nullopt}, {"0x10"sv, std::nullopt}, {"+-1"sv, std::nullopt}, {"1 2"sv, std::nullopt},
        {"\xC2\xA0" "1"sv, std::nullopt}, {"2147483648"sv, std::nullopt}, {"-2147483649"sv, std::nullopt},
        {"99999999999999999999"sv, std::nullopt}, {"-"sv, std::nullopt}, {"12\0x"sv, std::nullopt},
        {"12\0 "sv, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTextTest, FloatParsingAcceptsTheFloatStyleWithGroupSeparators) {
    // Commas are dropped wherever they stand after a first digit, so "1,5" is 15. A value too
    // small becomes 0, but one above FLT_MAX is refused.
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"1.5", 1.5f},       {"1,5", 15.0f},      {".5", 0.5f},          {"5.", 5.0f},
        {"1e3", 1000.0f},    {" -2.25E-1 ", -0.225f}, {"1,000.5", 1000.5f}, {"+3", 3.0f},
        {"1e-400", 0.0f},    {"0.1", 0.1f},       {"3.4028235e38", FLT_MAX},
        {"", std::nullopt},  {".", std::nullopt},  {",5", std::nullopt},   {"1e", std::nullopt},
        {"1e39", std::nullopt}, {"1.5f", std::nullopt}, {"0x10", std::nullopt}, {"1 5", std::nullopt},
        {"- 1", std::nullopt}, {"1.2.3", std::nullopt}, {"infinity", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(NumberText::ParseFloat(" Infinity "), INFINITY);
    EXPECT_EQ(NumberText::ParseFloat("-Infinity"), -INFINITY);
    // NaN is unequal even to itself, so it cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*NumberText::ParseFloat("NaN")));
}

TEST(NumberTextTest, G7TextOfAFloatParsesBackToSevenDigits) {
    for (float f : {0.1f + 0.2f, 1.0f / 3, 123.456f, -9.87654e-12f, 3.402823e38f}) {
        const auto back = NumberText::ParseFloat(NumberText::FormatG7(f));
        ASSERT_TRUE(back.has_value());
        // Compares texts and not floats, since seven digits may not restore the value: 1/3 comes
        // back as 0.3333333, a neighbouring float with the same text.
        EXPECT_EQ(NumberText::FormatG7(*back), NumberText::FormatG7(f));
    }
}

}  // namespace
// clang-format on
