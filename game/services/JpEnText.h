#pragma once
#include <string>

#include "game/Engine.h"

namespace korvane {

// Gives the Text of its element the Japanese or the English wording, by the device's language
// (TextLocalizer), when it wakes. Layouts name it with both wordings side by side:
//     "components": [ { "type": "JpEnText", "jp": "つづける", "en": "Continue" } ]
class JpEnText : public Behaviour {
public:
    std::string jp;
    std::string en;

    static void Register();
    void Awake() override;
};

}  // namespace korvane
