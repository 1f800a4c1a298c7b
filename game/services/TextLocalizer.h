#pragma once
#include <string>

#include "game/Engine.h"

namespace engine {
class Text;
}

namespace korvane {

// Switches the Text of its element to English on a device that is not Japanese, when it wakes: the
// layout holds the Japanese wording, this component the English one. Layouts name it as
//     "components": [ { "type": "TextLocalizer", "englishText": "Play", "englishSize": 30 } ]
// with an optional "englishFont" (a fontconfig pattern) and "englishSize" (0 or less keeps the
// layout's size). `JpEnText` words its element through it too.
class TextLocalizer : public Behaviour {
public:
    std::string englishText;
    std::string englishFont;  // empty: the layout's font
    int englishSize = 0;

    static void Register();
    void Awake() override;

    // Whether labels take their English wording here: on every device that is not Japanese.
    static bool UsesEnglish();
    // Gives `label` the English text, font and size when UsesEnglish(), and changes nothing on a
    // Japanese device. A font pattern that names no installed font keeps the label's font, logged.
    static void Localize(Text& label, const std::string& englishText, const std::string& englishFont = "",
                         int englishSize = 0);
};

}  // namespace korvane
