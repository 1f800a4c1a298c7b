/*
 * Checks that GUIDs parse from their dashed and undashed forms, print in lower case, convert to
 * bytes, and are generated as distinct random ones.
 */
#include "engine/core/Guid.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Base64.h"

using engine::Guid;

namespace {

TEST(GuidTest, TextAndByteOrder) {
    const auto guid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    ASSERT_TRUE(guid.has_value());
    EXPECT_EQ(guid->ToStringN(), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(guid->ToStringD(), "00112233-4455-6677-8899-aabbccddeeff");
    const auto bytes = guid->ToByteArray();
    // The first three groups are stored with their lowest byte first: the bytes begin 33 22 11 00
    // 55 44 77 66, then go on in text order from 88.
    EXPECT_EQ(engine::Base64::Encode(bytes), "MyIRAFVEd2aImaq7zN3u/w==");
    EXPECT_EQ(Guid::Parse("00112233445566778899AABBCCDDEEFF"), guid);
}

TEST(GuidTest, ParseRejectsOtherShapes) {
    // After the empty text: 31 digits, a missing last dash made up to 36 characters, a non-hex
    // digit, and a dash one place late.
    for (const char* text : {"", "0011223344556677889aabbccddeeff", "00112233-4455-6677-8899aabbccddeeff0",
                             "0011223g445566778899aabbccddeeff", "001122334-455-6677-8899-aabbccddeeff"})
        EXPECT_FALSE(Guid::Parse(text).has_value()) << text;
}

TEST(GuidTest, NewGuidsAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string n = Guid::NewGuid().ToStringN();
        ASSERT_EQ(n.size(), 32u);
        EXPECT_EQ(n.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Digit 12 holds the version; digit 16 starts with the variant bits 10, which leaves 8, 9,
        // a or b.
        EXPECT_EQ(n[12], '4');
        EXPECT_NE(std::string("89ab").find(n[16]), std::string::npos);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
