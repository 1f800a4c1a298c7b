/*
 * Drives the title screen. Awake looks up the child elements, and Start then needs them to choose
 * the subtitle and extend the credit line, so the lookups must come first. The layout's buttons
 * reach the handlers through the action names bound in Register, and Play runs whatever function
 * was stored in the static `play`.
 */
#include "game/services/TitleScene.h"

#include "engine/app/Application.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/AppInfo.h"
#include "game/services/QuitShortcut.h"
#include "game/services/SettingsPanel.h"
#include "game/services/SoundManager.h"
#include "game/services/Util.h"

namespace korvane {

namespace {
constexpr float effectVolume = 0.9f;

void PlayOk() {
    // Without a SoundManager instance the click is silent and the button still does its work.
    if (SoundManager::I) SoundManager::I->SoundPlay(SE::OK, effectVolume, 1.0f);
}
}  // namespace

void TitleScene::Register() {
    Layouts::RegisterComponent<TitleScene>("TitleScene")
        .Action("OnPlay", &TitleScene::OnPlay)
        .Action("OnSettings", &TitleScene::OnSettings)
        .Action("OnQuit", &TitleScene::OnQuit);
}

void TitleScene::Awake() {
    SubtitleEn = FindChild<GameObject>("SubtitleEn");
    SubtitleJp = FindChild<GameObject>("SubtitleJp");
    creditText = FindChild<Text>("creditText");
}

void TitleScene::Start() {
    Application::SetTargetFrameRate(targetFrameRate);
    SoundManager::Create();
    QuitShortcut::Ensure();
    const bool japanese = Util::IsJapanese();
    SubtitleEn->SetActive(!japanese);
    SubtitleJp->SetActive(japanese);
    // Appends, so the credit wording from the layout stays in front of the version.
    creditText->text += AppInfo::CreditVersionSuffix();
    (void)AppInfo::RecordFirstVersion();  // a failed save is logged by the store
}

void TitleScene::OnPlay() {
    PlayOk();
    if (play) play();
    else Util::LogError("the title's Play has nothing to start");
}

void TitleScene::OnSettings() {
    PlayOk();
    SettingsPanel::Create();
}

void TitleScene::OnQuit() { Application::Quit(); }

}  // namespace korvane
