#include "engine/math/FormatFixed.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// A decimal value 0.d1d2d3... * 10^exponent with digits '0'..'9' (no leading zero unless empty).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The exact decimal expansion of a finite, non-zero double (glibc prints all requested digits
// exactly, and 120 covers every float widened to double).
Decimal ExactDigits(double magnitude) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.120e", magnitude);
    Decimal d;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    d.exponent = std::atoi(p + 1) + 1;
    return d;
}

// Keeps `count` leading digits, rounding half-up on the digits dropped.
void RoundToDigits(Decimal& d, int count) {
    if (count < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= count) return;
    const bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (!up) return;
    int i = count - 1;
    for (; i >= 0 && d.digits[static_cast<size_t>(i)] == '9'; --i) d.digits[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
    } else {
        // All nines carried over: the value is now a power of ten (trailing zeros are implied).
        d.digits.resize(1);
        d.digits[0] = '1';
        ++d.exponent;
    }
}

}  // namespace

std::string FormatFixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;

    std::string integerPart = "0";
    std::string fraction(static_cast<size_t>(decimals), '0');
    bool nonZero = false;
    if (value != 0.0f) {
        Decimal d = ExactDigits(std::fabs(static_cast<double>(value)));
        RoundToDigits(d, 17);
        RoundToDigits(d, 7);
        // Digits kept: those before the point plus `decimals` after it.
        RoundToDigits(d, d.exponent + decimals);
        auto digitAt = [&d](int position) {  // position 0 is the first digit left of the point
            const int index = d.exponent - 1 - position;
            return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
        };
        if (d.exponent > 0) {
            integerPart.clear();
            for (int pos = d.exponent - 1; pos >= 0; --pos) integerPart.push_back(digitAt(pos));
        }
        for (int i = 0; i < decimals; ++i) fraction[static_cast<size_t>(i)] = digitAt(-1 - i);
        nonZero = d.digits.find_first_not_of('0') != std::string::npos;
    }

    std::string text = (nonZero && value < 0.0f) ? "-" : "";
    text += integerPart;
    if (decimals > 0) text += "." + fraction;
    return text;
}

}  // namespace engine
