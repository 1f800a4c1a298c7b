/*
 * Converts between milliseconds since 1970 and ISO-8601 text by integer arithmetic alone, without
 * the C library's calendar or time zone. Both directions pass through a count of days from
 * 1970-01-01: formatting splits off the time of day and turns the days into a date, parsing checks
 * each field at its fixed position and builds the count up again. The two day helpers are inverses
 * of each other, so a change to one needs the matching change in the other.
 */
#include "server/IsoDate.h"

#include <fmt/format.h>

namespace korvane::server {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after H. Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 is 0 and January 1 is (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1970-01-01, era 4 and day 135080 within it give
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing, so that the last day of a leap year does not spill
    // into the next. Day 135080 gives (135080 - 92 + 3) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool Digits(std::string_view text, size_t at, size_t count, int& value) {
    // Checked before any character is read, so callers may ask for a position past the end and
    // simply get false.
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string FormatIsoDate(int64_t unixMs) {
    int64_t days = unixMs / 86400000;
    int64_t rest = unixMs % 86400000;
    // Division truncates toward zero, so times before 1970 need a step back: -1 ms becomes day -1
    // with 86399999 ms, which prints as 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", y, m, d, rest / 3600000, rest / 60000 % 60,
                       rest / 1000 % 60, rest % 1000);
}

std::optional<int64_t> ParseIsoDate(std::string_view text) {
    int year, month, day, hour, minute, second;
    // The length test comes before the first direct index, which keeps the separator checks within
    // the text.
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
        !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
        !Digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Second 60, a leap second, is accepted and counts as the start of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    size_t at = 19;
    int64_t fractionMs = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        size_t count = 0;
        int64_t scale = 100;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (++count > 7) return std::nullopt;
            // The scale runs 100, 10, 1 and then 0, so digits after the third are checked but
            // dropped: ".1234567" gives 123 ms.
            fractionMs += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (count == 0) return std::nullopt;
    }
    int64_t offsetMinutes = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh, om;
        if (!Digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !Digits(text, at + 4, 2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        offsetMinutes = (oh * 60 + om) * (text[at] == '+' ? 1 : -1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The offset is subtracted to reach UTC: 12:00:00+02:00 has an offset of 120 minutes and
    // becomes 10:00:00Z.
    return ((days * 24 + hour) * 60 + minute - offsetMinutes) * 60000 + second * 1000 + fractionMs;
}

}  // namespace korvane::server
