#include "game/services/JpEnText.h"

#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/Util.h"

namespace korvane {

void JpEnText::Register() {
    Layouts::RegisterComponent<JpEnText>("JpEnText").Configure([](JpEnText& self, const nlohmann::json& j) {
        self.jp = j.value("jp", std::string());
        self.en = j.value("en", std::string());
    });
}

void JpEnText::Awake() {
    if (auto* text = GetComponent<Text>()) text->text = Util::JpEn(jp, en);
}

}  // namespace korvane
