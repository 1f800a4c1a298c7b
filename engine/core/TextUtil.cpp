/*
 * Converts between UTF-8 and code points and offers trimming, splitting and replacing on byte
 * strings. Decoding, validation and the white-space tests share DecodeOne, which moves past at
 * least one byte per call, so their loops end on any input. Malformed bytes come back as U+FFFD,
 * which is not white space, so trimming stops at them. Functions that return string_view point
 * into the caller's text, which must outlive the result.
 */
#include "engine/core/TextUtil.h"

namespace engine {

namespace {

// Decodes one code point at `i`, advancing past it; an invalid sequence yields U+FFFD and
// advances past its maximal valid prefix (at least one byte).
char32_t DecodeOne(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII; like stray
    // continuation bytes, they fall through to the one-byte replacement at the end.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        ++i;
        return TextUtil::ReplacementCharacter;
    }
    size_t k = i + 1;
    for (size_t n = 1; n < length; ++n, ++k) {
        // Only the first continuation byte has a range narrowed by the lead; later ones take the
        // full 80 to BF.
        const unsigned char lo = n == 1 ? low : 0x80, hi = n == 1 ? high : 0xBF;
        if (k >= text.size() || byte(k) < lo || byte(k) > hi) {
            // The offending byte is not consumed: in E2 82 41 the first two bytes give one U+FFFD
            // and 41 is then decoded as "A".
            i = k;
            return TextUtil::ReplacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(k) & 0x3F);
    }
    i = k;
    return value;
}

}  // namespace

std::string_view TextUtil::StripUtf8Bom(std::string_view text) {
    return text.starts_with(Utf8Bom) ? text.substr(Utf8Bom.size()) : text;
}

std::u32string TextUtil::DecodeUtf8(std::string_view text) {
    std::u32string result;
    // Each code point uses at least one byte, so the byte count is an upper bound and no
    // reallocation follows.
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) result.push_back(DecodeOne(text, i));
    return result;
}

void TextUtil::AppendUtf8(std::string& out, char32_t c) {
    // Replacing surrogates and out-of-range values first keeps the appended bytes valid UTF-8.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = ReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits are 3, the low six are 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string TextUtil::EncodeUtf8(std::u32string_view codePoints) {
    std::string result;
    result.reserve(codePoints.size());
    for (char32_t c : codePoints) AppendUtf8(result, c);
    return result;
}

bool TextUtil::IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        // A real U+FFFD in the text is three bytes long; a replaced sequence is shorter or invalid.
        if (DecodeOne(text, i) == ReplacementCharacter && text.substr(start, i - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

std::string TextUtil::SanitizeUtf8(std::string_view text) {
    // Checking first spares valid text the round trip through code points. Repaired text can grow,
    // since a single bad byte becomes three.
    if (IsValidUtf8(text)) return std::string(text);
    return EncodeUtf8(DecodeUtf8(text));
}

bool TextUtil::IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool TextUtil::IsNullOrWhiteSpace(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (!IsWhiteSpace(DecodeOne(text, i))) return false;
    return true;
}

std::string_view TextUtil::Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        // Decoding advances a copy of the position, so begin stays in front of the first character
        // that is kept.
        if (!IsWhiteSpace(DecodeOne(text, next))) break;
        begin = next;
    }
    // From the end: step back over continuation bytes to the start of the last code point.
    size_t end = text.size();
    while (end > begin) {
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        size_t next = start;
        const char32_t c = DecodeOne(text, next);
        // If decoding does not end exactly at the end, the tail is malformed and is kept. For "a"
        // followed by C2 A0, start steps back to C2, the decode gives U+00A0, and both bytes are
        // dropped.
        if (next != end || !IsWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string_view TextUtil::TrimEnd(std::string_view text, char c) {
    while (!text.empty() && text.back() == c) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> TextUtil::Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // After a trailing separator start equals the size, and substr then gives the empty last
    // piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string TextUtil::Replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at the same position forever, as start would not advance.
    if (from.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    // The search resumes in the source after the match, so inserted text is not scanned again: "a"
    // to "aa" ends.
    for (size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        result += text.substr(start, found - start);
        result += to;
        start = found + from.size();
    }
    result += text.substr(start);
    return result;
}

}  // namespace engine
