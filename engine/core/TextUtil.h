#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 and string helpers with the C# class library's rules: the texts the game keeps are UTF-8,
// its white space is char.IsWhiteSpace, its comparisons and replacements are ordinal.
class TextUtil {
public:
    static constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
    static constexpr char32_t ReplacementCharacter = U'\uFFFD';

    // The text without a leading byte-order mark.
    static std::string_view StripUtf8Bom(std::string_view text);

    // Code points of UTF-8 text; every maximal invalid sequence (stray or missing continuation
    // bytes, overlong forms, surrogates, values above U+10FFFF) becomes one U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
    static void AppendUtf8(std::string& out, char32_t codePoint);
    static std::string EncodeUtf8(std::u32string_view codePoints);
    static bool IsValidUtf8(std::string_view text);
    // The text with every invalid sequence replaced by U+FFFD; valid text is returned unchanged.
    static std::string SanitizeUtf8(std::string_view text);

    // char.IsWhiteSpace: U+0009 to U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A,
    // U+2028, U+2029, U+202F, U+205F and U+3000 (not U+200B, not U+FEFF).
    static bool IsWhiteSpace(char32_t c);
    // string.IsNullOrWhiteSpace of UTF-8 text (empty counts as null).
    static bool IsNullOrWhiteSpace(std::string_view text);
    // string.Trim: removes that white space from both ends.
    static std::string_view Trim(std::string_view text);
    // Removes every trailing `c` (for the NUL characters left by zero padding).
    static std::string_view TrimEnd(std::string_view text, char c);

    // string.Split(char): every separator splits, empty pieces are kept ("a,,b" gives a, "", b;
    // "" gives one empty piece). The pieces view the given text.
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    // string.Replace: every non-overlapping occurrence of `from`, scanning left to right, becomes
    // `to` ("aaa" with "aa" -> "b" gives "ba"). An empty `from` leaves the text unchanged.
    static std::string Replace(std::string_view text, std::string_view from, std::string_view to);
};

}  // namespace engine
