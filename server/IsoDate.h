#pragma once
// The protocol's dates: ISO-8601 UTC, sent as `2026-03-02T10:15:00.000Z`, read with 0 to 7 fraction
// digits and either `Z` or `+hh:mm`/`-hh:mm`. The server keeps times as milliseconds since 1970.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::server {

// `0001-01-01T00:00:00Z` is the protocol's "no date".
inline constexpr std::string_view kNoDate = "0001-01-01T00:00:00Z";

std::string FormatIsoDate(int64_t unixMs);
// Milliseconds since 1970 (UTC), or nothing when `text` is not such a date.
std::optional<int64_t> ParseIsoDate(std::string_view text);

}  // namespace korvane::server
