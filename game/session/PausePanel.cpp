/*
 * Shows and hides the pause panel together with the global pause state, and edits the stored
 * timing adjustment. Awake finds the widgets by name, which Start needs to show the number. Open
 * keeps the resume callback, and only the continue button runs it; exit and retry load a scene
 * instead.
 */
#include "game/session/PausePanel.h"

#include <algorithm>

#include "engine/core/NumberText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/PlayGameScene.h"
#include "game/video/TubePlayer.h"

namespace korvane {

void PausePanel::Register() {
    Layouts::RegisterComponent<PausePanel>("PausePanel")
        .Action("OnPlayContinue", &PausePanel::OnPlayContinue)
        .Action("OnExit", &PausePanel::OnExit)
        .Action("OnRetry", &PausePanel::OnRetry)
        .Action("OnAdjustInc", &PausePanel::OnAdjustInc)
        .Action("OnAdjustDec", &PausePanel::OnAdjustDec);
}

void PausePanel::Awake() {
    textPauseAdjustFrame = FindChild<Text>("textPauseAdjustFrame");
    btnPlay = FindChild<Button>("btnPlay");
    btnExit = FindChild<Button>("btnExit");
    btnRetry = FindChild<Button>("btnRetry");
    btnAdjustInc = FindChild<Button>("btnAdjustInc");
    btnAdjustDec = FindChild<Button>("btnAdjustDec");
}

// A step of zero shows the stored value, and also writes it back within the limits: a stored 20
// becomes 15.
void PausePanel::Start() { UpdateAdjust(0); }

void PausePanel::Open(std::function<void()> onResume) {
    actionResume = std::move(onResume);
    gameObject()->SetActive(true);
    GameBehaviour::SetPause(true);
}

void PausePanel::Close() {
    gameObject()->SetActive(false);
    GameBehaviour::SetPause(false);
}

void PausePanel::OnPlayContinue() {
    // The panel must be inactive before the callback runs: PlayGameScene::OnResume keeps the play
    // paused while it finds this panel active.
    Close();
    if (actionResume) actionResume();
}

void PausePanel::OnExit() {
    PlayGameScene::LoadHub(true, Game::GetGameMode());
    // Lifts the global pause, which Open set through a static call; the resume callback is left
    // out because the play is being abandoned.
    Close();
}

void PausePanel::OnRetry() {
    PlayGameScene::Load();
    Close();
}

void PausePanel::UpdateAdjust(int deltaFrame) {
    const int v =
        std::clamp(EJSaveData::GetInt(SaveKey::adjustFrame, 0) + deltaFrame, -adjustFrameLimit, adjustFrameLimit);
    textPauseAdjustFrame->text = NumberText::FormatSigned(static_cast<long long>(v));
    EJSaveData::SetInt(SaveKey::adjustFrame, v);
    if (TubePlayer::I) TubePlayer::I->adjustFrame = v;  // the clock of this play, from this frame on
    (void)EJSaveData::Save();  // a failed save is logged by the store; the value holds for this run
}

}  // namespace korvane
