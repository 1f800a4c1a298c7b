/*
 * Builds watch addresses from ids, and recovers ids from links by rewriting the other link shapes
 * into the watch form and then reading "v" from the query. The rewriting is plain text replacement
 * and its order matters: each step relies on the form the earlier ones leave. Host names are read
 * from the build settings on every call. The time functions turn float seconds or duration texts
 * into a span and share one formatter.
 */
#include "game/video/YoutubeUrl.h"

#include <map>

#include "engine/app/BuildSettings.h"
#include "engine/core/NumberText.h"
#include "engine/core/TextUtil.h"

namespace korvane {

using engine::TextUtil;

namespace {

// Only a letter may come first; digits, "+", "-" and "." count from the second character on.
bool IsSchemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The path of an absolute address ("scheme:" then, after "//", a non-empty authority), or none
// when the text has no scheme.
std::optional<std::string_view> AbsolutePath(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSchemeCharacter(text[i], i == 0)) ++i;
    if (i == 0 || i >= text.size() || text[i] != ':') return std::nullopt;
    std::string_view rest = text.substr(i + 1);
    if (rest.starts_with("//")) {
        const size_t authorityEnd = rest.find_first_of("/?#", 2);
        if (authorityEnd == 2 || (authorityEnd == std::string_view::npos && rest.size() == 2)) return std::nullopt;
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }
    return rest.substr(0, rest.find_first_of("?#"));
}

// The query's pieces as a map; none when a key repeats.
std::optional<std::map<std::string, std::string, std::less<>>> QueryValues(std::string_view text) {
    const size_t question = text.find('?');
    // Text without a "?" is read as a query in full, so a bare "v=abc" still yields abc.
    std::string_view query = question == std::string_view::npos ? text : text.substr(question + 1);
    query = query.substr(0, query.find('#'));
    std::map<std::string, std::string, std::less<>> values;
    for (std::string_view piece : TextUtil::Split(query, '&')) {
        // Only the first "=" separates: "v=a=b" has the value "a=b". A piece without one becomes a
        // key with an empty value.
        const size_t equals = piece.find('=');
        const std::string_view key = piece.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        if (!values.emplace(std::string(key), std::string(value)).second) return std::nullopt;
    }
    return values;
}

// Minutes, ":", then seconds in the format "00" (two digits after the sign of a negative span).
std::string TimeText(const engine::TimeSpan& span) {
    const int secs = span.seconds();
    // The sign comes off before padding: "-5" already has two characters and would miss its zero.
    const std::string digits = engine::NumberText::FormatInt(secs < 0 ? -secs : secs);
    return engine::NumberText::FormatInt(span.minutes()) + ":" + (secs < 0 ? "-" : "") +
           (digits.size() < 2 ? "0" : "") + digits;
}

}  // namespace

std::string YoutubeUrl::MainHost() { return engine::BuildSettings::GetString("youtubeHost"); }
std::string YoutubeUrl::WwwHost() { return engine::BuildSettings::GetString("youtubeWwwHost"); }
std::string YoutubeUrl::MobileHost() { return engine::BuildSettings::GetString("youtubeMobileHost"); }
std::string YoutubeUrl::ShortHost() { return engine::BuildSettings::GetString("youtubeShortHost"); }

std::string YoutubeUrl::GetVideoURL(std::string_view videoID) {
    return "https://" + MainHost() + "/watch?v=" + std::string(videoID);
}

std::optional<std::string> YoutubeUrl::GetVideoID(std::string_view youtubeUrl) {
    std::optional<std::string> normalized, id;
    // The result flag can be ignored, because the id is set only on the path that succeeds.
    TryNormalizeYoutubeUrlLocal(youtubeUrl, normalized, id);
    return id;
}

bool YoutubeUrl::TryNormalizeYoutubeUrlLocal(std::string_view url, std::optional<std::string>& normalizedUrl,
                                             std::optional<std::string>& videoID) {
    normalizedUrl.reset();
    videoID.reset();
    const std::string main = MainHost();
    const std::string watch = main + "/watch?v=";
    std::string text(TextUtil::Trim(url));
    // With an empty short host the pattern would be a lone "/", and every slash in the address
    // would be replaced; hence the test.
    if (!ShortHost().empty()) text = TextUtil::Replace(text, ShortHost() + "/", watch);
    // Has to come before the embed step, which looks for the main host only.
    if (!WwwHost().empty()) text = TextUtil::Replace(text, WwwHost(), main);
    text = TextUtil::Replace(text, main + "/embed/", watch);
    if (text.find("/v/") != std::string::npos) {
        const auto path = AbsolutePath(text);
        if (!path) return false;
        // Keeps the path alone and rebuilds the address on the main host: a path of "/v/abc"
        // followed by "?start=5" becomes "/watch?v=abc".
        text = "https://" + main + TextUtil::Replace(*path, "/v/", "/watch?v=");
    }
    // Needed before QueryValues, which cuts the text at the first "#" and would lose a "v" behind
    // it.
    text = TextUtil::Replace(text, "/watch#", "/watch?");
    const auto values = QueryValues(text);
    if (!values) return false;
    const auto v = values->find("v");
    if (v == values->end()) return false;
    // A short link with its own query now holds two "?": "/watch?v=abc?t=5" parses to the value
    // "abc?t=5", and the cut leaves abc.
    const std::string id = v->second.substr(0, v->second.find('?'));
    if (id.empty()) return false;
    videoID = id;
    normalizedUrl = "https://" + main + "/watch?v=" + id;
    return true;
}

std::string YoutubeUrl::GetTimeText(float seconds) {
    return TimeText(engine::TimeSpan::FromSeconds(static_cast<double>(seconds)));
}

engine::TimeSpan YoutubeUrl::GetTimeSpan(std::string_view textDuration) {
    // The negative fallback keeps a malformed text distinct from a real duration of zero.
    return engine::TimeSpan::ParseXmlDuration(textDuration).value_or(engine::TimeSpan(-1));
}

float YoutubeUrl::GetSec(std::string_view textDuration) {
    return static_cast<float>(GetTimeSpan(textDuration).totalSeconds());
}

std::string YoutubeUrl::GetTimeText(std::string_view duration) { return TimeText(GetTimeSpan(duration)); }

}  // namespace korvane
