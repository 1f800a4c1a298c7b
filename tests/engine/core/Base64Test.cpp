/*
 * Checks the two directions of Base64 against fixed strings and then against each other: Encode
 * pads and never breaks lines, Decode skips some white space but gives no value for malformed
 * text.
 */
#include "engine/core/Base64.h"

#include <gtest/gtest.h>

using engine::Base64;
using Bytes = std::vector<uint8_t>;

namespace {

TEST(Base64Test, EncodesWithPaddingAndNoLineBreaks) {
    EXPECT_EQ(Base64::Encode(std::string_view("Ma")), "TWE=");
    EXPECT_EQ(Base64::Encode(Bytes{0xFF, 0xFE, 0x00}), "//4A");
    EXPECT_EQ(Base64::Encode(std::string_view("M")), "TQ==");
    EXPECT_EQ(Base64::Encode(std::string_view("")), "");
    // 100 bytes make 34 groups of four, 136 characters, well past the 76 at which MIME encoders
    // break lines.
    EXPECT_EQ(Base64::Encode(Bytes(100, 0)).find('\n'), std::string::npos);
}

TEST(Base64Test, DecodingFollowsTheClassLibraryRules) {
    const struct {
        const char* text;
        std::optional<Bytes> bytes;
    } cases[] = {
        {"TWE=", Bytes{'M', 'a'}},
        {"//4A", Bytes{0xFF, 0xFE, 0x00}},
        {" T W\tE=\r\n", Bytes{'M', 'a'}},
        {"TQ= =", Bytes{'M'}},
        {"", Bytes{}},
        {"TWE", std::nullopt},       // length not a multiple of 4
        {"TQ=a", std::nullopt},      // data after padding
        {"T===", std::nullopt},      // three padding characters
        {"TQ==TQ==", std::nullopt},  // padding inside
        {"TW-=", std::nullopt},      // not in the alphabet
        {"TWE=\v", std::nullopt},    // other control characters fail
        {"TWE\xC3\xA9", std::nullopt},
    };
    // An empty optional means refused, while empty text is valid and gives zero bytes.
    for (const auto& c : cases) EXPECT_EQ(Base64::Decode(c.text), c.bytes) << c.text;
}

TEST(Base64Test, EveryLengthRoundTrips) {
    Bytes bytes;
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
        // The cast wraps modulo 256: n = 7 gives 270, stored as 14.
        bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
    }
}

}  // namespace
