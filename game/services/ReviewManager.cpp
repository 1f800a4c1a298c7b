#include "game/services/ReviewManager.h"

#include <utility>

#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/AppInfo.h"
#include "game/services/MessagePanel.h"
#include "game/services/Util.h"

namespace korvane {

bool ReviewManager::IsAsked() { return EJSaveData::GetInt(SaveKey::reviewAsked, 0) != 0; }

void ReviewManager::Request(std::function<void()> onFinished) {
    onFinished_ = std::move(onFinished);
    if (IsAsked()) {
        Finish();
        return;
    }
    EJSaveData::SetInt(SaveKey::reviewAsked, 1);
    (void)EJSaveData::Save();  // a failed save is logged by the store; this run still asks once
    MessagePanel* dialog = MessagePanel::CreateYesNo(
        "Rate Us", Util::JpEn("コルヴェインは面白いですヵ？", "Enjoy Korvane?"), Util::JpEn("おもしろい！", "Fun!"),
        &ReviewManager::OnClickFun, Util::JpEn("あんまり", "No thanks"), &ReviewManager::OnClickNoThanks);
    // Without a dialog nobody could answer, and the caller would wait for ever.
    if (!dialog) Finish();
}

void ReviewManager::OnClickFun() {
    AppInfo::OpenStoreURL(false);
    Finish();
}

void ReviewManager::OnClickNoThanks() { Finish(); }

void ReviewManager::Finish() {
    std::function<void()> callback = std::exchange(onFinished_, nullptr);
    if (callback) callback();
}

}  // namespace korvane
