#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The number texts of the C# class library that saved data and shown texts rely on, always in the
// invariant culture ("." as the decimal separator) whatever the process locale is.
class NumberText {
public:
    // Plain decimal text of an integer, "-" for negatives.
    static std::string FormatInt(long long value);

    // "G" with 7 significant digits, as float.ToString() prints: the float's exact decimal value is
    // rounded half-up to 17 significant digits, then half-up to 7, trailing zeros removed; the
    // exponent form ("1.234568E+07", "1E-05") when there are more than 7 integer digits or the
    // value is below 0.0001. Negative zero prints "0"; NaN and infinities print "NaN",
    // "Infinity" and "-Infinity".
    static std::string FormatG7(float value);

    // "F<decimals>" (engine/math/FormatFixed): the same 7-digit pre-rounding, then half-up (away from zero) to the given
    // number of decimals (0 to 99), so 1.05f gives "1.1" with one decimal. A result that rounds
    // to zero has no minus sign.
    static std::string FormatFixed(float value, int decimals);
    // "F<decimals>" of an integer: its digits followed by that many zeros after a point.
    static std::string FormatFixed(long long value, int decimals);

    // The custom format "+#;-#;0": "+5", "-7", "0". The sign is chosen from the unrounded value,
    // and a value that rounds to a zero integer part prints its sign alone (0.4f gives "+").
    static std::string FormatSigned(long long value);
    static std::string FormatSigned(float value);

    // The shortest decimal text that reads back as the same float ("0.1" for 0.1f, "1e+21").
    static std::string FormatShortest(float value);

    // int.TryParse with NumberStyles.Integer: optional white space (U+0009 to U+000D and U+0020)
    // on both sides, one optional sign, ASCII digits, then optional NUL characters. Anything
    // else, or a value outside the 32-bit range, gives none.
    static std::optional<int> ParseInt(std::string_view text);

    // float.TryParse with NumberStyles.Float | AllowThousands: white space as above, a sign,
    // digits in which "," group separators may follow any digit of the integer part ("1,5" is
    // 15), an optional "." with decimals, an optional exponent; or exactly "Infinity",
    // "-Infinity" or "NaN" after trimming. A finite value beyond the float range gives none.
    static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace engine
