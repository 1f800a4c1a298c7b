#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/TimeSpan.h"

namespace korvane {

// Watch addresses of the video service, the video ids in the many link shapes a web view reports,
// and minutes:seconds texts. The host names are the build settings "youtubeHost" (the bare domain),
// "youtubeWwwHost", "youtubeMobileHost" and "youtubeShortHost".
class YoutubeUrl {
public:
    static std::string MainHost();
    static std::string WwwHost();
    static std::string MobileHost();
    static std::string ShortHost();

    // "https://<main host>/watch?v=<id>", the id inserted as given.
    static std::string GetVideoURL(std::string_view videoID);
    // The id that TryNormalizeYoutubeUrlLocal finds, or none.
    static std::optional<std::string> GetVideoID(std::string_view youtubeUrl);
    // Recognises watch pages (with or without "www." or the mobile host, other query keys in any
    // order, "/watch#" for "/watch?"), short links, embed links and "/v/" links with a scheme. The
    // host is not checked: any text whose query has a non-empty "v" is accepted. True with the
    // normalised watch address and the id; false with both none when there is no such "v", when
    // the query repeats a key, or for a "/v/" text that is no absolute address. The query ends at
    // a "#", and the id at a "?" (a short link's own query, such as a start time).
    static bool TryNormalizeYoutubeUrlLocal(std::string_view url, std::optional<std::string>& normalizedUrl,
                                            std::optional<std::string>& videoID);

    // Minutes (0 to 59, hours are not shown) ":" two-digit seconds of the time rounded to whole
    // milliseconds: 65.4 gives "1:05", 3725 gives "2:05", 59.9996 gives "1:00".
    static std::string GetTimeText(float seconds);
    // An ISO 8601 duration such as "PT4M13S"; a malformed text gives a span of -1 tick.
    static engine::TimeSpan GetTimeSpan(std::string_view textDuration);
    static float GetSec(std::string_view textDuration);
    static std::string GetTimeText(std::string_view duration);
};

}  // namespace korvane
