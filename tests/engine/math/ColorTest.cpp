/*
 * Checks colour values as they move between four forms: float RGBA, HSV, hex text and 8-bit
 * Color32. Each test feeds in literal values and compares the results, mostly with the colour
 * types' own equality and exactly for bytes and text. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color32.h"

using engine::Color;
using engine::Color32;

TEST(Color, HsvConversionsRoundTrip) {
    EXPECT_TRUE(Color::HSVToRGB(0, 1, 1) == Color::red);
    EXPECT_TRUE(Color::HSVToRGB(1.0f / 3, 1, 1) == Color::green);
    EXPECT_TRUE(Color::HSVToRGB(1, 1, 1) == Color::red);  // hue wraps
    EXPECT_TRUE(Color::HSVToRGB(0.5f, 0, 0.25f) == Color(0.25f, 0.25f, 0.25f));

    // The first three colours have blue, red and green as the largest channel. The grey has equal
    // channels, so its hue is arbitrary, yet it must still lie in [0, 1).
    const Color colors[] = {{0.2f, 0.4f, 0.9f}, {0.9f, 0.1f, 0.5f}, {0.3f, 0.8f, 0.1f}, {0.5f, 0.5f, 0.5f}};
    for (const Color& c : colors) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        EXPECT_TRUE(Color::HSVToRGB(h, s, v) == c) << c.ToString();
    }
    float h, s, v;
    Color::RGBToHSV(Color::blue, h, s, v);
    // Blue sits at 240 of 360 degrees, which is 2/3 on the 0 to 1 hue scale.
    EXPECT_FLOAT_EQ(h, 2.0f / 3);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(v, 1.0f);
}

TEST(Color, FromHexAcceptsSixOrEightDigits) {
    EXPECT_TRUE(Color::FromHex("#FF8000") == Color(1, 128 / 255.0f, 0, 1));
    EXPECT_TRUE(Color::FromHex("#ff800080") == Color(1, 128 / 255.0f, 0, 128 / 255.0f));
    // Each text breaks a rule: no digits, no leading #, five, seven or ten digits, a letter
    // outside A to F, or a space where a digit belongs.
    const char* rejected[] = {"", "#", "FF8000", "#FF800", "#FF80000", "#GG8000", "#FF8000FF00", "# F8000"};
    for (const char* text : rejected) EXPECT_FALSE(Color::FromHex(text).has_value()) << text;
}

TEST(Color, Color32ConversionClampsAndRounds) {
    const Color32 c = Color(0.5f, 1.2f, -1, NAN);
    EXPECT_EQ(c.r, 128);  // 127.5 rounds to the even 128
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 0);
    const Color back = Color32(51, 102, 255, 0);
    EXPECT_TRUE(back == Color(0.2f, 0.4f, 1, 0));
    // Halfway is 127.5, which Lerp cuts to 127, while the conversion from Color above rounds the
    // same 127.5 to 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f), Color32(127, 127, 127, 127));
    EXPECT_EQ(c.ToString(), "RGBA(128, 255, 0, 0)");
}

TEST(Color, ArithmeticAndText) {
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.25f) == Color(0.25f, 0.25f, 0.25f));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3) == Color::white);
    EXPECT_TRUE(Color::red * 0.5f == Color(0.5f, 0, 0, 0.5f));
    // Sums are not clamped, and alpha is added like the other channels, so two opaque colours give
    // alpha 2.
    EXPECT_TRUE(Color::red + Color::green == Color(1, 1, 0, 2));
    EXPECT_TRUE(Color::white * Color::clear == Color::clear);
    EXPECT_EQ(Color::yellow.ToString(), "RGBA(1.000, 0.922, 0.016, 1.000)");
    EXPECT_EQ(Color().a, 1.0f);
}
