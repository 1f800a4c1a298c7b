#include "game/community/InputNamePanel.h"

#include "engine/core/TextUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/DialogStack.h"
#include "game/services/UiSound.h"
#include "game/services/Util.h"

namespace korvane {

namespace {

// The length as the design counts it: UTF-16 code units (a character beyond the basic plane is two).
size_t Utf16Units(std::string_view text) {
    size_t units = 0;
    for (char32_t c : TextUtil::DecodeUtf8(text)) units += c > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace

// The layout binds the field's end of editing to OnEndEdit and the button to OnOk; a listener does
// nothing once the dialog is gone.
void InputNamePanel::Register() {
    Layouts::RegisterComponent<InputNamePanel>("InputNamePanel")
        .TextAction("OnEndEdit", &InputNamePanel::OnEndEdit)
        .Action("OnOk", &InputNamePanel::OnOk);
}

void InputNamePanel::Awake() {
    inputField = FindChild<InputField>("inputField");
    inputName = FindChild<Text>("inputName");
    buttonOK = FindChild<Button>("buttonOK");
    DialogStack::Push(this);
}

void InputNamePanel::OnDestroy() { DialogStack::Remove(this); }

InputNamePanel* InputNamePanel::Create(std::function<void(const std::string&)> onEnter) {
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* panel = object->GetComponent<InputNamePanel>();
    panel->onEnter = std::move(onEnter);
    return panel;
}

bool InputNamePanel::IsAcceptedName(const std::optional<std::string>& name) {
    return name && Util::IsNotNullWS(*name) && Utf16Units(*name) >= kMinNameUnits;
}

void InputNamePanel::OnOk() {
    if (closing_) return;
    if (!IsAcceptedName(nickName)) {
        UiSound::Play(UiSound::Effect::Error, 0.9f, 1.0f);
        return;
    }
    closing_ = true;
    DialogStack::MarkClosing(this);
    // A copy: the callback may open another dialog, or this one may go while it runs.
    if (std::function<void(const std::string&)> enter = onEnter) enter(*nickName);
    Destroy(gameObject());
}

}  // namespace korvane
