/*
 * Shows a message dialog with one or two buttons and runs the chosen button's callback before
 * removing it. The two public creators share Create, which fills in the texts and switches the
 * buttons on or off; that active state is then the only record of the form. Clicks and keys end in
 * the same On methods and so in Close, which lets one press through. From waking to destruction
 * the panel is on the dialog stack, which decides whether it may read keys.
 */
#include "game/services/MessagePanel.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/DialogStack.h"

namespace korvane {

void MessagePanel::Register() {
    Layouts::RegisterComponent<MessagePanel>("MessagePanel")
        .Action("OnAction", &MessagePanel::OnAction)
        .Action("OnOk", &MessagePanel::OnOk)
        .Action("OnNo", &MessagePanel::OnNo);
}

void MessagePanel::Awake() {
    headLine = FindChild<Text>("headLine");
    message = FindChild<Text>("message");
    btnAction = FindChild<Button>("btnAction");
    btnActionText = FindChild<Text>("btnActionText");
    btnOk = FindChild<Button>("btnOk");
    btnOkText = FindChild<Text>("btnOkText");
    btnNo = FindChild<Button>("btnNo");
    btnNoText = FindChild<Text>("btnNoText");
    DialogStack::Push(this);
}

void MessagePanel::OnDestroy() { DialogStack::Remove(this); }

MessagePanel* MessagePanel::Create(const std::string& head, const std::string& text, bool twoButtons) {
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* panel = object->GetComponent<MessagePanel>();
    // The labels and buttons are found in Awake, so the dialog has to be awake by the time
    // Instantiate returns.
    panel->headLine->text = head;
    panel->message->text = text;
    panel->btnAction->gameObject()->SetActive(!twoButtons);
    panel->btnOk->gameObject()->SetActive(twoButtons);
    panel->btnNo->gameObject()->SetActive(twoButtons);
    return panel;
}

MessagePanel* MessagePanel::CreateOneAction(const std::string& head, const std::string& message,
                                            const std::string& actionText, std::function<void()> callback) {
    MessagePanel* panel = Create(head, message, false);
    if (!panel) return nullptr;
    panel->btnActionText->text = actionText;
    panel->actionCallback = std::move(callback);
    return panel;
}

MessagePanel* MessagePanel::CreateYesNo(const std::string& head, const std::string& message, const std::string& okText,
                                        std::function<void()> okEvent, const std::string& noText,
                                        std::function<void()> noEvent) {
    MessagePanel* panel = Create(head, message, true);
    if (!panel) return nullptr;
    panel->btnOkText->text = okText;
    panel->btnNoText->text = noText;
    panel->okCallback = std::move(okEvent);
    panel->noCallback = std::move(noEvent);
    return panel;
}

// Create switches btnOk on only in the two-button form, so its own active flag tells the forms
// apart.
bool MessagePanel::twoButtons() const { return btnOk->gameObject()->activeSelf(); }

void MessagePanel::Update() {
    // The top test comes before TakeKey, which would otherwise let a dialog underneath spend the
    // key.
    if (closing_ || !DialogStack::IsTop(this)) return;
    if (DialogStack::TakeKey(KeyCode::Return)) {
        if (twoButtons()) OnOk();
        else OnAction();
    } else if (twoButtons() && DialogStack::TakeKey(KeyCode::Escape)) {
        OnNo();
    }
}

void MessagePanel::Close(const std::function<void()>& callback) {
    if (closing_) return;
    // Set before the callback runs, so a press made from within it cannot run a callback again.
    closing_ = true;
    // Out of the keys' way before the callback, so that a dialog the callback opens takes them.
    DialogStack::MarkClosing(this);
    // A copy: the callback may be replaced or the panel removed while it runs.
    if (std::function<void()> run = callback) run();
    // Destroyed only after the callback; OnDestroy then takes the panel off the stack.
    Destroy(gameObject());
}

}  // namespace korvane
