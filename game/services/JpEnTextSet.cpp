/*
 * Loads keyed pairs of wordings from a layout and picks one by language on request. Faulty layout
 * data throws while the component is configured, so Get only has to deal with an unknown key.
 */
#include "game/services/JpEnTextSet.h"

#include <stdexcept>

#include "engine/ui/LayoutError.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Layouts.h"
#include "game/services/Util.h"

namespace korvane {

void JpEnTextSet::Register() {
    Layouts::RegisterComponent<JpEnTextSet>("JpEnTextSet").Configure([](JpEnTextSet& self, const nlohmann::json& j) {
        const auto texts = j.find("texts");
        if (texts == j.end() || !texts->is_object()) throw std::invalid_argument("needs an object \"texts\"");
        for (const auto& [key, wording] : texts->items()) {
            // The object test comes first because value() throws its own error on anything else. A
            // missing wording becomes null and fails the string test like one of the wrong type.
            if (!wording.is_object() || !wording.value("jp", nlohmann::json()).is_string() ||
                !wording.value("en", nlohmann::json()).is_string())
                throw std::invalid_argument("the wording \"" + key + "\" needs the texts \"jp\" and \"en\"");
            self.texts[key] = {wording["jp"].get<std::string>(), wording["en"].get<std::string>()};
        }
    });
}

std::string JpEnTextSet::Get(std::string_view key) const {
    const auto found = texts.find(key);
    if (found == texts.end()) {
        auto* root = gameObject()->GetComponentInParent<LayoutRoot>();
        // Without a layout root above it, the element's own name stands in for the layout's.
        throw LayoutError(root ? root->layoutName : gameObject()->name,
                          "the element \"" + gameObject()->name + "\" has no wording \"" + std::string(key) + "\"");
    }
    return Util::JpEn(found->second.jp, found->second.en);
}

}  // namespace korvane
