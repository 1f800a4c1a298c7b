/*
 * Builds time spans from seconds or from XML duration text, and formats them as text, all on a
 * signed 64-bit tick count. The two inputs treat excess differently: FromSeconds clamps to the
 * representable range, while ParseXmlDuration returns nullopt. Parsing sums a non-negative total
 * and applies the sign last.
 */
#include "engine/core/TimeSpan.h"

#include <cmath>
#include <limits>

#include "engine/core/TextUtil.h"

namespace engine {

namespace {

// Division truncates toward zero, so multiplying either limit back into ticks cannot overflow.
constexpr int64_t MaxMilliseconds = std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerMillisecond;
constexpr int64_t MinMilliseconds = std::numeric_limits<int64_t>::min() / TimeSpan::TicksPerMillisecond;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits as a non-negative number; false when there is none or it overflows.
bool ReadNumber(std::string_view text, size_t& i, int64_t& value) {
    const size_t start = i;
    value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Tested before the multiplication, so that a value that passes has room for ten times
        // itself plus any digit.
        if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
        value = value * 10 + (text[i] - '0');
    }
    return i > start;
}

// value * unit added to total, with overflow detection.
bool AddScaled(int64_t& total, int64_t value, int64_t unit) {
    int64_t product = 0;
    return !__builtin_mul_overflow(value, unit, &product) && !__builtin_add_overflow(total, product, &total);
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    // NaN would fail both range comparisons below and reach the integer cast, which is undefined
    // for it.
    if (std::isnan(seconds)) return TimeSpan();
    // The cast below truncates, so adding half a unit away from zero rounds to whole milliseconds:
    // 0.0625 gives 63 and -0.0625 gives -63.
    const double millis = seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
    // Must come before the cast, which is undefined for values outside int64_t; infinities end up
    // at the limits too.
    if (millis > static_cast<double>(MaxMilliseconds)) return TimeSpan(MaxMilliseconds * TicksPerMillisecond);
    if (millis < static_cast<double>(MinMilliseconds)) return TimeSpan(MinMilliseconds * TicksPerMillisecond);
    return TimeSpan(static_cast<int64_t>(millis) * TicksPerMillisecond);
}

std::optional<TimeSpan> TimeSpan::ParseXmlDuration(std::string_view text) {
    text = TextUtil::Trim(text);
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    if (i >= text.size() || text[i] != 'P') return std::nullopt;
    ++i;
    int64_t total = 0;
    bool anyComponent = false, inTime = false;
    // Designators in the order they must appear; each at most once.
    constexpr std::string_view DateOrder = "YMD", TimeOrder = "HMS";
    size_t nextDate = 0, nextTime = 0;
    while (i < text.size()) {
        if (text[i] == 'T') {
            if (inTime) return std::nullopt;
            inTime = true;
            ++i;
            if (i >= text.size()) return std::nullopt;  // "T" needs a time component after it
            continue;
        }
        int64_t value = 0;
        if (!ReadNumber(text, i, value)) return std::nullopt;
        int64_t fractionTicks = 0;
        if (inTime && i < text.size() && text[i] == '.') {
            ++i;
            // The first decimal is worth a tenth of a second and each later one a tenth of the
            // previous, so ".25" adds 2 tenths and 5 hundredths. Once scale reaches zero, further
            // digits are accepted but add nothing.
            int64_t scale = TicksPerSecond / 10;
            const size_t start = i;
            for (; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) fractionTicks += (text[i] - '0') * scale;
            // A fraction needs at least one digit and belongs to seconds only: "PT1.S" and
            // "PT1.5M" are refused.
            if (i == start || i >= text.size() || text[i] != 'S') return std::nullopt;
        }
        if (i >= text.size()) return std::nullopt;
        const char designator = text[i++];
        const std::string_view order = inTime ? TimeOrder : DateOrder;
        size_t& next = inTime ? nextTime : nextDate;
        // Searching from next enforces order and uniqueness: in "P1M2Y" the M sets next to 2, so Y
        // is no longer found. The chosen order also tells M for months from M for minutes.
        const size_t position = order.find(designator, next);
        if (position == std::string_view::npos) return std::nullopt;
        next = position + 1;
        // Years and months have fixed lengths here, so "P1Y2M" is 365 + 60 = 425 days. The entries
        // must line up with the letters in DateOrder and TimeOrder.
        static constexpr int64_t DateUnits[] = {365 * TicksPerDay, 30 * TicksPerDay, TicksPerDay};
        static constexpr int64_t TimeUnits[] = {TicksPerHour, TicksPerMinute, TicksPerSecond};
        if (!AddScaled(total, value, inTime ? TimeUnits[position] : DateUnits[position])) return std::nullopt;
        if (__builtin_add_overflow(total, fractionTicks, &total)) return std::nullopt;
        anyComponent = true;
    }
    if (!anyComponent) return std::nullopt;
    // The total is never negative, so negating it cannot overflow.
    return TimeSpan(negative ? -total : total);
}

std::string TimeSpan::ToString() const {
    std::string text;
    // The magnitude is built on an unsigned value so that the most negative span formats too.
    uint64_t magnitude = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    if (ticks_ < 0) text += '-';
    const uint64_t day = magnitude / TicksPerDay;
    if (day > 0) text += std::to_string(day) + '.';
    // Writes exactly two digits and needs a value below 100, which the remainders by 24 and 60
    // ensure.
    const auto two = [](uint64_t v) {
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    text += two(magnitude / TicksPerHour % 24) + ':' + two(magnitude / TicksPerMinute % 60) + ':' +
            two(magnitude / TicksPerSecond % 60);
    const uint64_t fraction = magnitude % TicksPerSecond;
    if (fraction > 0) {
        std::string digits = std::to_string(fraction);
        // Leading zeros keep the place value: a remainder of 500 ticks prints as ".0000500".
        // Trailing zeros stay.
        text += '.' + std::string(7 - digits.size(), '0') + digits;
    }
    return text;
}

}  // namespace engine
