/*
 * Converts the page markers to and from JSON through the shared field visitor, so writing and
 * reading cannot disagree on a name. A set starts from the defaults and the JSON overrides single
 * fields, so a partial text is enough.
 */
#include "game/discovery/WebKeyBing.h"

#include <nlohmann/json.hpp>

#include "game/platform/RemoteConfigSet.h"
#include "game/services/Util.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

WebKeyBing::WebKeyBing()
    : webKeyViewVid(YoutubeUrl::WwwHost() + "/watch?v="),
      webKeyListVidTag("ourl=\"https://" + YoutubeUrl::WwwHost() + "/watch?v=") {}

std::string WebKeyBing::GetJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    Fields(*this, [&json](const char* name, const std::string& value) { json[name] = value; });
    // Invalid UTF-8 in a marker is replaced instead of making the dump throw; -1 keeps the text on
    // one line.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<WebKeyBing> WebKeyBing::LoadFromJson(std::string_view json) {
    // With exceptions off, a syntax error yields a discarded value, which fails the object test
    // just as an array or a number does.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    WebKeyBing set;
    Fields(set, [&parsed](const char* name, std::string& value) {
        const auto found = parsed.find(name);
        if (found == parsed.end()) return;
        if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
            Util::LogWarning(std::string("webKeyBing: ") + name + " is not a marker text; the default is kept");
            return;
        }
        value = found->get<std::string>();
    });
    return set;
}

WebKeyBing WebKeyBing::LoadFromRemoteConfig(const RemoteConfigSet& config) {
    const auto text = config.GetJsonText(remoteKey);
    if (!text) return WebKeyBing();
    if (auto set = LoadFromJson(*text)) return *set;
    Util::LogWarning("webKeyBing: the remote value is no JSON object; the default markers are used");
    return WebKeyBing();
}

}  // namespace korvane
