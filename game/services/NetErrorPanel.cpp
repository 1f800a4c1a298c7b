/*
 * Runs a step at once when the network is reachable, or else stores it in a dialog that waits. The
 * next button or Return tests the network again and runs the step on success; the close button or
 * Escape drops it. The dialog sits on the shared dialog stack, and closing_ lets only one of the
 * two endings happen.
 */
#include "game/services/NetErrorPanel.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "game/services/DialogStack.h"
#include "game/services/UiSound.h"

namespace korvane {

namespace {
constexpr float effectVolume = 0.9f;
}

void NetErrorPanel::Register() {
    Layouts::RegisterComponent<NetErrorPanel>("NetErrorPanel")
        .Action("OnNext", &NetErrorPanel::OnNext)
        .Action("OnClose", &NetErrorPanel::OnClose);
}

bool NetErrorPanel::IsOnline() { return Application::internetReachability() != NetworkReachability::NotReachable; }

bool NetErrorPanel::CheckNet(NetOkCallback callback) {
    if (IsOnline()) {
        if (callback) callback();
        return false;
    }
    Create(std::move(callback));
    return true;
}

NetErrorPanel* NetErrorPanel::Create(NetOkCallback callback) {
    // Made ready here because OnNext plays sounds.
    UiSound::EnsureService();
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* panel = object->GetComponent<NetErrorPanel>();
    panel->netOkCallback = std::move(callback);
    return panel;
}

void NetErrorPanel::Awake() {
    btnNext = FindChild<Button>("btnNext");
    btnClose = FindChild<Button>("btnClose");
    DialogStack::Push(this);
}

void NetErrorPanel::OnDestroy() { DialogStack::Remove(this); }

void NetErrorPanel::Update() {
    if (closing_ || !DialogStack::IsTop(this)) return;
    if (DialogStack::TakeKey(KeyCode::Return)) OnNext();
    else if (DialogStack::TakeKey(KeyCode::Escape)) OnClose();
}

void NetErrorPanel::OnNext() {
    if (closing_) return;
    // Still offline: the panel stays open and keeps its step, so the button can be pressed again.
    if (!IsOnline()) {
        UiSound::Play(UiSound::Effect::Error, effectVolume, 1);
        return;
    }
    UiSound::Play(UiSound::Effect::OK, effectVolume, 1);
    closing_ = true;
    DialogStack::MarkClosing(this);
    // Moved into a local, so the step stays alive while it runs, whatever happens to the panel.
    if (NetOkCallback run = std::move(netOkCallback)) run();
    Destroy(gameObject());
}

void NetErrorPanel::OnClose() {
    if (closing_) return;
    closing_ = true;
    DialogStack::MarkClosing(this);
    // The waiting step goes with the panel, without having run.
    Destroy(gameObject());
}

}  // namespace korvane
