/*
 * Checks text helpers that work on UTF-8 held in byte strings. White space is judged by code
 * point, so trimming decodes the text and can remove characters of several bytes while leaving
 * stray bytes alone. Splitting and replacing compare bytes exactly. Decoding does not fail on
 * invalid input but puts U+FFFD in its place.
 */
#include "engine/core/TextUtil.h"

#include <gtest/gtest.h>

using engine::TextUtil;
using namespace std::literals;

namespace {

TEST(TextUtilTest, WhiteSpaceIsTheClassLibrarySet) {
    for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                       U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
        EXPECT_TRUE(TextUtil::IsWhiteSpace(c)) << static_cast<uint32_t>(c);
    // The zero-width characters and the byte order mark look blank but do not count as white
    // space.
    for (char32_t c : {U'\u200B', U'\uFEFF', U'a', U'\0', U'\u0008', U'\u000E', U'\u200C'})
        EXPECT_FALSE(TextUtil::IsWhiteSpace(c)) << static_cast<uint32_t>(c);
}

TEST(TextUtilTest, NullOrWhiteSpaceAndTrimDecodeUtf8) {
    EXPECT_TRUE(TextUtil::IsNullOrWhiteSpace(""));
    EXPECT_TRUE(TextUtil::IsNullOrWhiteSpace(" \t\r\n"));
    EXPECT_TRUE(TextUtil::IsNullOrWhiteSpace("\u3000\u00A0 "));
    EXPECT_FALSE(TextUtil::IsNullOrWhiteSpace("\u200B"));
    EXPECT_FALSE(TextUtil::IsNullOrWhiteSpace(" x "));
    EXPECT_FALSE(TextUtil::IsNullOrWhiteSpace("\xA0"));  // a stray byte, not U+00A0
    EXPECT_EQ(TextUtil::Trim("\u3000 a b\u00A0\n"), "a b");
    EXPECT_EQ(TextUtil::Trim("   "), "");
    EXPECT_EQ(TextUtil::Trim("\u200Bx\u200B"), "\u200Bx\u200B");
    EXPECT_EQ(TextUtil::Trim("x\xA0"), "x\xA0");
    // The sv suffix keeps the two NULs in the text; a plain literal would end at the first.
    EXPECT_EQ(TextUtil::TrimEnd("12,\0\0"sv, '\0'), "12,");
}

TEST(TextUtilTest, SplitKeepsEmptyPieces) {
    const struct {
        std::string_view text;
        std::vector<std::string_view> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}}, {",", {"", ""}}, {"", {""}}, {"a", {"a"}}, {"1,2,  ", {"1", "2", "  "}},
    };
    // The number of pieces is one more than the number of separators, so an empty text gives one
    // empty piece.
    for (const auto& c : cases) EXPECT_EQ(TextUtil::Split(c.text, ','), c.pieces) << c.text;
}

TEST(TextUtilTest, ReplaceIsOrdinalAndLeftToRight) {
    // The search goes on after the replaced part, so "aaa" gives "ba". An empty search text
    // changes nothing.
    EXPECT_EQ(TextUtil::Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(TextUtil::Replace("a&amp;b&amp;", "&amp;", "&"), "a&b&");
    EXPECT_EQ(TextUtil::Replace("abc", "x", "y"), "abc");
    EXPECT_EQ(TextUtil::Replace("abc", "", "y"), "abc");
    EXPECT_EQ(TextUtil::Replace("abcb", "b", ""), "ac");
}

TEST(TextUtilTest, InvalidUtf8BecomesReplacementCharacters) {
    // A byte that cannot start or continue a sequence gets its own replacement: C0 AF gives two.
    // E3 81 is a valid beginning, so it gives one for both bytes.
    const struct {
        std::string_view bytes;
        std::u32string codePoints;
    } cases[] = {
        {"a\xE3\x81\x82z", U"a\u3042z"},
        {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
        {"\x80", U"\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xE3\x81", U"\uFFFD"},                  // cut short: one replacement for the prefix
        {"\xE3\x81x", U"\uFFFDx"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtil::DecodeUtf8(c.bytes), c.codePoints);
    // A properly encoded U+FFFD is valid, so its presence alone is no sign of bad input.
    EXPECT_TRUE(TextUtil::IsValidUtf8("a\xE3\x81\x82\xEF\xBF\xBD"));
    EXPECT_FALSE(TextUtil::IsValidUtf8("a\xE3\x81"));
    EXPECT_EQ(TextUtil::SanitizeUtf8("a\x80z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(TextUtil::EncodeUtf8(U"\u3042\U0001F3B5"), "\xE3\x81\x82\xF0\x9F\x8E\xB5");
}

TEST(TextUtilTest, ByteOrderMarkIsStrippedOnce) {
    // The literal is split because the hex escape would otherwise take in the letters "abc".
    EXPECT_EQ(TextUtil::StripUtf8Bom("\xEF\xBB\xBF"
                                     "abc"),
              "abc");
    EXPECT_EQ(TextUtil::StripUtf8Bom("abc"), "abc");
    EXPECT_EQ(TextUtil::StripUtf8Bom("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
