/*
 * Stops the play when it is lost and offers two ways out. Init pauses the game and reveals the
 * buttons after a delay; Continue rewinds the video and hands over to the countdown, while OnExit
 * lifts the pause and loads the hub.
 */
#include "game/session/GameOverPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "game/services/Util.h"
#include "game/session/Game.h"
#include "game/session/GetReadyPanel.h"
#include "game/session/PlayGameScene.h"
#include "game/video/TubePlayer.h"

namespace korvane {

void GameOverPanel::Register() {
    Layouts::RegisterComponent<GameOverPanel>("GameOverPanel")
        .Action("Continue", &GameOverPanel::Continue)
        .Action("OnExit", &GameOverPanel::OnExit);
}

GameOverPanel* GameOverPanel::Create(std::function<void()> continueCall) {
    GameObject* made = Layouts::Instantiate("GameOverPanel", Game::I ? Game::I->uiRoot : nullptr);
    auto* panel = made->GetComponent<GameOverPanel>();
    panel->Init(std::move(continueCall));
    return panel;
}

void GameOverPanel::Awake() {
    I = this;
    bExit = FindChild<Button>("bExit");
    bContinue = FindChild<Button>("bContinue");
}

bool GameOverPanel::IsOpen() {
    // Destruction takes effect later than the request, so a panel already continued from is ruled
    // out here.
    return I && !I->gameObject()->destroyRequested() && I->gameObject()->activeInHierarchy();
}

void GameOverPanel::OnDestroy() {
    if (I == this) I = nullptr;
}

void GameOverPanel::Init(std::function<void()> continueCall) {
    if (Game::I) Game::I->Pause(true);
    onContinue = std::move(continueCall);
    bExit->gameObject()->SetActive(false);
    bContinue->gameObject()->SetActive(false);
    // Real time: the game's own time is stopped.
    Util::Delay(this, buttonDelaySec, [this] {
        bExit->gameObject()->SetActive(true);
        bContinue->gameObject()->SetActive(true);
    });
}

void GameOverPanel::Continue() {
    // Emptied before it runs, so a second press cannot call it again.
    if (auto call = std::exchange(onContinue, nullptr)) call();
    if (TubePlayer::I) TubePlayer::I->Seek(continueRewindSec, true);
    // The pause is left on here; the countdown lifts it when it ends.
    GetReadyPanel::Create();
    Object::Destroy(gameObject());
}

void GameOverPanel::OnExit() {
    // The pause flag is shared by the whole process and would otherwise still be set in the hub.
    if (Game::I) Game::I->Pause(false);
    PlayGameScene::LoadHub(true, Game::GetGameMode());
}

}  // namespace korvane
