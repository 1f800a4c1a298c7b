/*
 * Turns numbers into text and back without depending on the process locale. The 7-digit form
 * expands a float into its exact decimal digits, rounds those digits as text in two steps, then
 * lays them out in plain or exponent form. The parsers walk the text by index and accept a number
 * only when nothing but white space and then NULs follows it; a refused text gives an empty
 * optional.
 */
#include "engine/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

#include "engine/core/TextUtil.h"
#include "engine/math/FormatFixed.h"

namespace engine {

namespace {

// A non-negative decimal value 0.d1d2d3... x 10^integerDigits, written as its significant digits.
struct Decimal {
    std::string digits;     // no leading zero, except "0" for zero
    // For example, 123.4 is "1234" with 3, and 0.05 is "5" with -1.
    int integerDigits = 0;  // digits before the decimal point; negative for values below 0.1
};

// The exact decimal expansion of |value| (a float has at most 112 significant decimal digits).
Decimal ExactDigits(float value) {
    // Every finite float converts to double exactly, so nothing is lost before the expansion.
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0) return {"0", 1};
    char buffer[160];
    // 120 digits after the point are more than a float can need, so nothing is left to round, and
    // the text fits the buffer. The value must be finite: the code below relies on finding an 'e'.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 120).ptr;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    Decimal result;
    result.digits.reserve(e);
    for (char c : text.substr(0, e))
        if (c != '.') result.digits.push_back(c);
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped, while a '-' is kept. 0.5 is
    // written as 5.00...e-01, which gives exponent -1 and integerDigits 0.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    result.integerDigits = exponent + 1;
    return result;
}

// Rounds to at most `count` significant digits, a half (a dropped digit of 5 or more) going up.
void RoundHalfUp(Decimal& x, size_t count) {
    if (x.digits.size() <= count) return;
    // Only the first dropped digit decides; the ones after it are not looked at.
    const bool up = x.digits[count] >= '5';
    x.digits.resize(count);
    if (!up) return;
    for (size_t i = count; i-- > 0;) {
        if (x.digits[i] != '9') {
            ++x.digits[i];
            return;
        }
        x.digits[i] = '0';
    }
    // Reached only when all kept digits were 9. 9.9999996 cut to 7 digits becomes 0000000 here,
    // then 1000000 with integerDigits raised from 1 to 2, which is 10.
    x.digits.insert(x.digits.begin(), '1');
    x.digits.pop_back();
    ++x.integerDigits;
}

// The float's value as the class library sees it before formatting: 17 then 7 significant digits.
Decimal SevenDigits(float value) {
    Decimal x = ExactDigits(value);
    // The two steps can differ from a single rounding: 123456749999999996 becomes
    // 12345675000000000 at 17 digits and then 1234568 at 7, where rounding straight to 7 would
    // give 1234567.
    RoundHalfUp(x, 17);
    RoundHalfUp(x, 7);
    return x;
}

std::optional<std::string> SpecialValueText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return std::nullopt;
}

// The range '\t' to '\r' covers the five control characters. Unlike std::isspace, these tests
// ignore the locale and accept negative char values.
bool IsNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts the tail after the number: white space, then NUL characters, then the end.
bool OnlyTrailingSpaceAndNuls(std::string_view text, size_t i) {
    while (i < text.size() && IsNumberWhiteSpace(text[i])) ++i;
    while (i < text.size() && text[i] == '\0') ++i;
    // The order counts: "7 \0" reaches the end, but a space after a NUL stops short of it and is
    // refused.
    return i == text.size();
}

// Created at the first call and kept for the life of the process, so that strtod_l reads "." as
// the decimal point whatever setlocale has chosen.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string NumberText::FormatInt(long long value) {
    // The longest result, -9223372036854775808, has 20 characters.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string NumberText::FormatG7(float value) {
    if (auto special = SpecialValueText(value)) return *special;
    // Also catches -0.0f, which compares equal to zero, before signbit could add a minus.
    if (value == 0.0f) return "0";
    Decimal x = SevenDigits(value);
    while (x.digits.size() > 1 && x.digits.back() == '0') x.digits.pop_back();
    std::string text = std::signbit(value) ? "-" : "";
    const int k = x.integerDigits;
    // k is taken after rounding. 0.0001f is stored slightly below 0.0001 but rounds to 1 with k =
    // -3, so it stays plain; 0.00001f ends with k = -4 and prints "1E-05".
    if (k > 7 || k <= -4) {
        text += x.digits[0];
        if (x.digits.size() > 1) text += '.' + x.digits.substr(1);
        const int exponent = k - 1;
        text += exponent < 0 ? "E-" : "E+";
        const std::string exponentDigits = FormatInt(std::abs(exponent));
        // The exponent has at least two digits.
        if (exponentDigits.size() < 2) text += '0';
        text += exponentDigits;
    } else if (k <= 0) {
        // 0.05f has the digit 5 and k = -1, so one zero goes between the point and the digit.
        text += "0." + std::string(static_cast<size_t>(-k), '0') + x.digits;
    } else if (static_cast<size_t>(k) >= x.digits.size()) {
        // Puts back the integer zeros that were stripped as trailing: 1500 is "15" with k = 4 and
        // gets two zeros.
        text += x.digits + std::string(static_cast<size_t>(k) - x.digits.size(), '0');
    } else {
        text += x.digits.substr(0, static_cast<size_t>(k)) + '.' + x.digits.substr(static_cast<size_t>(k));
    }
    return text;
}

std::string NumberText::FormatFixed(float value, int decimals) {
    // The engine:: qualifier is needed: an unqualified call would find this member and recurse.
    return engine::FormatFixed(value, std::clamp(decimals, 0, 99));
}

std::string NumberText::FormatFixed(long long value, int decimals) {
    decimals = std::clamp(decimals, 0, 99);
    std::string text = FormatInt(value);
    if (decimals > 0) text += '.' + std::string(static_cast<size_t>(decimals), '0');
    return text;
}

std::string NumberText::FormatSigned(long long value) {
    if (value == 0) return "0";
    return value > 0 ? "+" + FormatInt(value) : FormatInt(value);
}

std::string NumberText::FormatSigned(float value) {
    if (auto special = SpecialValueText(value)) return *special;
    if (value == 0.0f) return "0";
    // Formatted from the magnitude, so the sign added below is the only one.
    std::string whole = engine::FormatFixed(std::fabs(value), 0);
    if (whole == "0") whole.clear();  // "#" prints nothing for a zero integer part
    return (value > 0 ? "+" : "-") + whole;
}

std::string NumberText::FormatShortest(float value) {
    if (auto special = SpecialValueText(value)) return *special;
    char buffer[32];
    // With no format given, to_chars picks the shorter of plain and exponent form. Negative zero
    // comes out as "-0", unlike in FormatG7.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::optional<int> NumberText::ParseInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsNumberWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    long long magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping here keeps magnitude far from overflow however many digits follow. The limit is
        // one above the int maximum so that -2147483648 gets through; the positive 2147483648 is
        // refused after the loop.
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    if (i == firstDigit || !OnlyTrailingSpaceAndNuls(text, i)) return std::nullopt;
    const long long value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    // The accepted number is copied without group separators into a plain text that strtod
    // reads in the "C" locale.
    std::string plain;
    size_t i = 0;
    while (i < text.size() && IsNumberWhiteSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    // Counts digits on both sides of the point, so ".5" and "5." are numbers and "." alone is not.
    size_t digitCount = 0;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            plain += text[i];
            ++digitCount;
        } else if (text[i] != ',' || digitCount == 0) {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        plain += text[i++];
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digitCount) plain += text[i];
    }
    bool parsed = digitCount > 0;
    if (parsed && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned ahead with j and taken only if it has a digit. For "1e+", i
        // stays on the 'e' and the tail check refuses the text.
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const size_t firstExponentDigit = j;
        for (; j < text.size() && IsDigit(text[j]); ++j) exponent += text[j];
        if (j > firstExponentDigit) {
            plain += exponent;
            i = j;
        }
    }
    parsed = parsed && OnlyTrailingSpaceAndNuls(text, i);
    if (!parsed) {
        const std::string_view trimmed = TextUtil::Trim(text);
        if (trimmed == "Infinity") return INFINITY;
        if (trimmed == "-Infinity") return -INFINITY;
        if (trimmed == "NaN") return NAN;
        return std::nullopt;
    }
    const float value = static_cast<float>(strtod_l(plain.c_str(), nullptr, CLocale()));
    // "1e39" is a fine double but becomes infinite as a float, so it is refused; only the word
    // gives an infinity.
    if (std::isinf(value)) return std::nullopt;
    return value;
}

}  // namespace engine
