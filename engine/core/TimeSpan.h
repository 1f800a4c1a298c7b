#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed duration in ticks of 100 ns, as the C# class library's TimeSpan. Components truncate
// toward zero, so a negative span has negative components.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerMinute = 600000000;
    static constexpr int64_t TicksPerHour = 36000000000;
    static constexpr int64_t TicksPerDay = 864000000000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

    // TimeSpan.FromSeconds: rounds half away from zero to whole milliseconds (59.9996 s is one
    // minute). NaN gives a zero span and values beyond the range saturate at its ends, where the
    // class library would throw.
    static TimeSpan FromSeconds(double seconds);

    // XmlConvert.ToTimeSpan: an ISO 8601 / XML-schema duration "[-]P[nY][nM][nD][T[nH][nM][n[.f]S]]"
    // with a year of 365 days and a month of 30, white space around it allowed; none when the
    // text is malformed or out of range.
    static std::optional<TimeSpan> ParseXmlDuration(std::string_view text);

    constexpr int64_t ticks() const { return ticks_; }
    constexpr int days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    constexpr double totalSeconds() const { return static_cast<double>(ticks_) * 1e-7; }
    constexpr double totalMilliseconds() const { return static_cast<double>(ticks_) * 1e-4; }

    // "[-][d.]hh:mm:ss[.fffffff]", the default text of a TimeSpan.
    std::string ToString() const;

    constexpr bool operator==(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

}  // namespace engine
