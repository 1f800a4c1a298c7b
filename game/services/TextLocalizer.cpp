/*
 * Puts English wording, font and size on a label when the device is not Japanese. A layout's JSON
 * fills the component's three fields, and Awake passes them to the static Localize, which works on
 * whatever label it is given. On a Japanese device Localize returns before it touches the label.
 */
#include "game/services/TextLocalizer.h"

#include <stdexcept>

#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/Util.h"

namespace korvane {

void TextLocalizer::Register() {
    Layouts::RegisterComponent<TextLocalizer>("TextLocalizer")
        .Configure([](TextLocalizer& self, const nlohmann::json& j) {
            self.englishText = j.value("englishText", std::string());
            self.englishFont = j.value("englishFont", std::string());
            self.englishSize = j.value("englishSize", 0);
        });
}

void TextLocalizer::Awake() {
    if (auto* text = GetComponent<Text>()) Localize(*text, englishText, englishFont, englishSize);
}

bool TextLocalizer::UsesEnglish() { return !Util::IsJapanese(); }

void TextLocalizer::Localize(Text& label, const std::string& englishText, const std::string& englishFont,
                             int englishSize) {
    if (!UsesEnglish()) return;
    label.text = englishText;
    if (!englishFont.empty()) {
        // Catching the failed lookup here lets the label keep its new text and still get the size
        // below.
        try {
            label.font = Font::Find(englishFont);
        } catch (const std::runtime_error& e) {
            Util::LogWarning("TextLocalizer: no font \"" + englishFont + "\", keeping the layout's: " + e.what());
        }
    }
    if (englishSize > 0) label.fontSize = englishSize;
}

}  // namespace korvane
