#include "game/services/NoticePanel.h"

#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/DialogStack.h"
#include "game/services/Util.h"

namespace korvane {

void NoticePanel::Register() { Layouts::RegisterComponent<NoticePanel>("NoticePanel"); }

NoticePanel* NoticePanel::Create(const std::string& message, float seconds) {
    if (I) Destroy(I->gameObject());
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* notice = object->GetComponent<NoticePanel>();
    notice->text->text = message;
    Util::Delay(notice, seconds, [object] { Destroy(object); });
    return notice;
}

void NoticePanel::Awake() {
    text = FindChild<Text>("text");
    I = this;
}

void NoticePanel::OnDestroy() {
    // A newer notice may already have put itself in I, and that pointer must stay.
    if (I == this) I = nullptr;
}

}  // namespace korvane
