#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class RemoteConfigSet;

// The marker strings that find video ids, titles and lengths in the search site's preview and
// result pages. Remote configuration can replace them (key "webKeyBing") when the site's markup
// changes; in JSON every marker is keyed by its field name.
struct WebKeyBing {
    static constexpr std::string_view remoteKey = "webKeyBing";

    std::string webKeyViewVid;
    std::string webKeyViewTitleTag = "mmvdp_meta_title\">";
    std::string webKeyViewTitleEnd = "</span>";
    std::string webKeyViewTitle2Tag = "<p class=\"line1\">";
    std::string webKeyViewTitle2End = "</p>";
    std::string webKeyViewTimeTag = "<p class=\"line2\">YouTube \u00B7 ";
    std::string webKeyViewTimeEnd = " \u00B7 ";
    std::string webKeyListVidTag;
    std::string webKeyListVidEnd = "\"";
    std::string webKeyListTitleTag = "<strong>";
    std::string webKeyListTitleEnd = "</strong>";
    std::string webKeyListTitle2Tag = "alt=\"";
    std::string webKeyListTitle2End = "\"";
    std::string webKeyListTimeTag = "mc_bc_rc items\">";
    std::string webKeyListTimeEnd = "<";

    // The defaults; the two id markers name the video host's www form (a setting).
    WebKeyBing();

    std::string GetJson() const;
    // None unless the text is a JSON object. A marker that is missing, not text or empty keeps its
    // default: an empty marker would match everywhere.
    static std::optional<WebKeyBing> LoadFromJson(std::string_view json);
    // The set under "webKeyBing" in `config`, else (missing or unreadable, logged) the defaults.
    static WebKeyBing LoadFromRemoteConfig(const RemoteConfigSet& config);

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("webKeyViewVid", self.webKeyViewVid);
        visit("webKeyViewTitleTag", self.webKeyViewTitleTag);
        visit("webKeyViewTitleEnd", self.webKeyViewTitleEnd);
        visit("webKeyViewTitle2Tag", self.webKeyViewTitle2Tag);
        visit("webKeyViewTitle2End", self.webKeyViewTitle2End);
        visit("webKeyViewTimeTag", self.webKeyViewTimeTag);
        visit("webKeyViewTimeEnd", self.webKeyViewTimeEnd);
        visit("webKeyListVidTag", self.webKeyListVidTag);
        visit("webKeyListVidEnd", self.webKeyListVidEnd);
        visit("webKeyListTitleTag", self.webKeyListTitleTag);
        visit("webKeyListTitleEnd", self.webKeyListTitleEnd);
        visit("webKeyListTitle2Tag", self.webKeyListTitle2Tag);
        visit("webKeyListTitle2End", self.webKeyListTitle2End);
        visit("webKeyListTimeTag", self.webKeyListTimeTag);
        visit("webKeyListTimeEnd", self.webKeyListTimeEnd);
    }
};

}  // namespace korvane
