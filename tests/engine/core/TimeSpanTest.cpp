/*
 * Checks time spans counted in ticks of 100 ns: creation from seconds, splitting into parts,
 * default text and XML durations.
 */
#include "engine/core/TimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::TimeSpan;

namespace {

TEST(TimeSpanTest, FromSecondsRoundsToWholeMilliseconds) {
    const struct {
        double seconds;
        int minutes, secs, millis;
    } cases[] = {
        {125.4567, 2, 5, 457}, {59.9996, 1, 0, 0}, {59.9994, 0, 59, 999},
        {-1.5, 0, -1, -500},   {0.0005, 0, 0, 1},  {static_cast<double>(0.1f), 0, 0, 100},
        {3725.0, 2, 5, 0},
    };
    for (const auto& c : cases) {
        const TimeSpan span = TimeSpan::FromSeconds(c.seconds);
        EXPECT_EQ(span.minutes(), c.minutes) << c.seconds;
        EXPECT_EQ(span.seconds(), c.secs) << c.seconds;
        EXPECT_EQ(span.milliseconds(), c.millis) << c.seconds;
    }
    EXPECT_EQ(TimeSpan::FromSeconds(3725.0).hours(), 1);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(1.5).totalSeconds(), 1.5);
}

TEST(TimeSpanTest, FromSecondsNeverFailsOnOddValues) {
    // NaN becomes zero, while values beyond the range keep their sign.
    EXPECT_EQ(TimeSpan::FromSeconds(NAN).ticks(), 0);
    EXPECT_GT(TimeSpan::FromSeconds(1e300).ticks(), 0);
    EXPECT_LT(TimeSpan::FromSeconds(-INFINITY).ticks(), 0);
}

TEST(TimeSpanTest, DefaultText) {
    // The fraction has seven digits, one per tick place, and is left out when zero. 90061 s is one
    // day plus 01:01:01.
    EXPECT_EQ(TimeSpan::FromSeconds(125.4567).ToString(), "00:02:05.4570000");
    EXPECT_EQ(TimeSpan::FromSeconds(-90061).ToString(), "-1.01:01:01");
    EXPECT_EQ(TimeSpan(-1).ToString(), "-00:00:00.0000001");
    EXPECT_EQ(TimeSpan().ToString(), "00:00:00");
}

TEST(TimeSpanTest, XmlDurations) {
    // A year counts as 365 days and a month as 30. Digits below one tick are cut off, not rounded:
    // 0.12345678 s gives 1234567. Units must come in order and once, with a fraction on seconds
    // only. 10675200 days is just over what 64-bit ticks can hold, about 10675199.1 days.
    const struct {
        const char* text;
        std::optional<int64_t> ticks;
    } cases[] = {
        {"PT4M13S", 253 * TimeSpan::TicksPerSecond},
        {"PT1H", TimeSpan::TicksPerHour},
        {" P1DT2H ", TimeSpan::TicksPerDay + 2 * TimeSpan::TicksPerHour},
        {"P1Y2M", (365 + 60) * TimeSpan::TicksPerDay},
        {"PT1.5S", 15000000},
        {"PT0.12345678S", 1234567},
        {"-PT5S", -5 * TimeSpan::TicksPerSecond},
        {"PT0S", 0},
        {"", std::nullopt},
        {"P", std::nullopt},
        {"PT", std::nullopt},
        {"P1DT", std::nullopt},
        {"4M13S", std::nullopt},
        {"PT1S1M", std::nullopt},
        {"PT1.5M", std::nullopt},
        {"P1.5D", std::nullopt},
        {"PT1M1M", std::nullopt},
        {"PT-1S", std::nullopt},
        {"P99999999999999999999D", std::nullopt},
        {"P10675200D", std::nullopt},
        {"PT5S junk", std::nullopt},
        {"pt5s", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto span = TimeSpan::ParseXmlDuration(c.text);
        // Turns the span into optional ticks, so refused and accepted texts go through one
        // comparison.
        EXPECT_EQ(span ? std::optional(span->ticks()) : std::nullopt, c.ticks) << c.text;
    }
}

}  // namespace
