#pragma once
#include <map>
#include <string>
#include <string_view>

#include "game/Engine.h"

namespace korvane {

// Wordings that code picks at run time (a caption by game mode, a guide by tap mode), each in
// Japanese and English, kept in the layout next to the text that shows them:
//     "components": [ { "type": "JpEnTextSet", "texts": { "Edit": { "jp": "ツクル", "en": "Create" } } } ]
class JpEnTextSet : public Behaviour {
public:
    struct Wording {
        std::string jp;
        std::string en;
    };
    std::map<std::string, Wording, std::less<>> texts;

    static void Register();
    // The wording of `key` in the device's language. A key the layout does not hold is a fault of
    // the layout: a LayoutError naming the layout and the key.
    std::string Get(std::string_view key) const;
};

}  // namespace korvane
