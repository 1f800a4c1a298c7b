/*
 * Takes two wordings from the layout, a missing one as empty text, and on waking writes the
 * Japanese to the element's Text before the localizer gets that Text with the English.
 */
#include "game/services/JpEnText.h"

#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/TextLocalizer.h"

namespace korvane {

void JpEnText::Register() {
    Layouts::RegisterComponent<JpEnText>("JpEnText").Configure([](JpEnText& self, const nlohmann::json& j) {
        self.jp = j.value("jp", std::string());
        self.en = j.value("en", std::string());
    });
}

void JpEnText::Awake() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    text->text = jp;
    TextLocalizer::Localize(*text, en);
}

}  // namespace korvane
