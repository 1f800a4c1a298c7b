/*
 * Holds the edit scenes in a paused state and carries the player's choice back to them. A scene
 * passes its callbacks to Open, which pauses game and video; a button then runs its callback and,
 * unless a save is refused, Close releases both. The panel knows nothing of notes or scenes, so it
 * serves both editors.
 */
#include "game/editor/EditPausePanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/SoundManager.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/video/TubePlayer.h"

namespace korvane {

namespace {

void PlayError() {
    if (SoundManager* sound = SoundManager::Create()) sound->SoundPlay(SE::Error, 0.9f, 1.0f);
}

}  // namespace

void EditPausePanel::Register() {
    Layouts::RegisterComponent<EditPausePanel>("EditPausePanel")
        .Action("OnResume05", &EditPausePanel::OnResume05)
        .Action("OnResume10", &EditPausePanel::OnResume10)
        .Action("OnExit", &EditPausePanel::OnExit)
        .Action("OnSaveExit", &EditPausePanel::OnSaveExit);
}

void EditPausePanel::Awake() {
    btnResume05 = FindChild<Button>("btnResume05");
    btnResume10 = FindChild<Button>("btnResume10");
    btnExit = FindChild<Button>("btnExit");
    btnSaveExit = FindChild<Button>("btnSaveExit");
    textSaveFailed = FindOptional<Text>("textSaveFailed");
    if (textSaveFailed) textSaveFailed->gameObject()->SetActive(false);
}

bool EditPausePanel::isOpen() const { return gameObject()->activeSelf(); }

// Replaces the callbacks of an earlier opening, so the caller passes the full set each time. An
// empty function is allowed and is skipped.
void EditPausePanel::Open(std::function<void()> onResume, std::function<bool()> isValidBeatData,
                          std::function<bool()> onSave, std::function<void()> onExit) {
    actionResume = std::move(onResume);
    funcIsValidBeatData = std::move(isValidBeatData);
    actionSave = std::move(onSave);
    actionExit = std::move(onExit);
    gameObject()->SetActive(true);
    GameBehaviour::SetPause(true);
    if (TubePlayer::I) TubePlayer::I->SetPause(true);
}

void EditPausePanel::Close(float timeScale) {
    // Clears the failure message, so the next opening starts without it.
    if (textSaveFailed) textSaveFailed->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
    GameBehaviour::SetPause(false, timeScale);
    if (TubePlayer::I) TubePlayer::I->SetPause(false);
}

void EditPausePanel::OnResume(float speed) {
    // Closed before the callback: the scene's resume counts visible panels, and this one would
    // still be among them and keep the game paused.
    Close(speed);
    if (actionResume) actionResume();
}

void EditPausePanel::OnExit() {
    // Here the callback comes first, so the panel must still exist when it returns. Close then
    // lifts the pause and sets normal speed, so that neither is carried over from the edit.
    if (actionExit) actionExit();
    Close(1.0f);
}

void EditPausePanel::OnSaveExit() {
    // Validity, saving and leaving run in this order, and a refusal at either of the first two
    // returns before the exit, with the panel open and the game paused.
    if (funcIsValidBeatData && !funcIsValidBeatData()) {
        PlayError();
        return;
    }
    if (actionSave && !actionSave()) {
        ShowSaveFailed();
        return;
    }
    if (actionExit) actionExit();
    Close(1.0f);
}

void EditPausePanel::ShowSaveFailed() {
    PlayError();
    if (textSaveFailed) textSaveFailed->gameObject()->SetActive(true);
}

}  // namespace korvane
