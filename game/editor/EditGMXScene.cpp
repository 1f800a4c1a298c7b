/*
 * Runs the recording scene: binds the HUD, turns button presses into rewinds, grid moves and
 * camera moves, and leads to saving or leaving. Update handles what is polled per frame, namely
 * the held rewind, the undo keys and the visibility of the two side buttons; the rest arrives
 * through click listeners. Opening a side panel pauses the game, and closing it goes through
 * OnResume, which works out from the panels still showing whether play may go on. The notes
 * themselves live in the recorder, which is handed the current game time with a new move.
 */
#include "game/editor/EditGMXScene.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Text.h"
#include "game/editor/EditPausePanel.h"
#include "game/editor/GMXNotesEditor.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/services/SoundManager.h"
#include "game/session/GameBehaviour.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlayGameScene.h"
#include "game/session/UIExButtonState.h"
#include "game/video/TubePlayer.h"

namespace korvane {

void EditGMXScene::Load() { SceneManager::LoadScene(std::string(sceneName)); }

void EditGMXScene::Awake() {
    Application::SetTargetFrameRate(60);
    Application::SetScreenMaySleep(false);
    SoundManager::Create();
    if (loadingPanel) loadingPanel->Initialize([this] { OnCancelLoading(); });
    EJSaveData::SetInt(SaveKey::gameLevel, 1);
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::Edit));
    Bind();
    // Game has to exist before this scene wakes, otherwise the end of the video does not bring up
    // the pause panel.
    if (Game::I) Game::I->onEditFinished = [this] { OnRecordingEnded(); };
}

// Children fetched with FindChild are used without a test, so the layout must contain them. Those
// fetched with FindOptional are tested before use and may be left out of the layout.
void EditGMXScene::Bind() {
    btnPause = hud->FindChild<Button>("btnPause");
    panelGrid = hud->FindChild<Transform>("panelGrid")->gameObject();
    btnGrid = hud->FindChild<Button>("btnGrid");
    btnGridClose = hud->FindChild<Button>("btnGridClose");
    btnGridNext = hud->FindChild<Button>("btnGridNext");
    btnGridPrev = hud->FindChild<Button>("btnGridPrev");
    btnGrid05 = hud->FindChild<Button>("btnGrid05");
    btnGrid2 = hud->FindChild<Button>("btnGrid2");
    btnGrid5 = hud->FindChild<Button>("btnGrid5");
    panelCam = hud->FindChild<Transform>("panelCam")->gameObject();
    btnCam = hud->FindChild<Button>("btnCam");
    btnCamClose = hud->FindChild<Button>("btnCamClose");
    btnCamR = hud->FindChild<Button>("btnCamR");
    btnCamL = hud->FindChild<Button>("btnCamL");
    btnCam05 = hud->FindChild<Button>("btnCam05");
    btnCam2 = hud->FindChild<Button>("btnCam2");
    btnCam5 = hud->FindChild<Button>("btnCam5");
    btnRW = hud->FindChild<UIExButtonState>("btnRW");
    btnUndoNote = hud->FindOptional<Button>("btnUndoNote");
    textGridType = hud->FindOptional<Text>("textGridType");
    textCamAngle = hud->FindOptional<Text>("textCamAngle");

    btnPause->onClick.AddListener([this] { OnPause(); });
    btnGrid->onClick.AddListener([this] { OnGrid(); });
    btnGridClose->onClick.AddListener([this] { OnGridClose(); });
    btnGridNext->onClick.AddListener([this] { OnGridSelect(+1); });
    btnGridPrev->onClick.AddListener([this] { OnGridSelect(-1); });
    btnGrid05->onClick.AddListener([this] { OnGridDecide(0.5f); });
    btnGrid2->onClick.AddListener([this] { OnGridDecide(2.0f); });
    btnGrid5->onClick.AddListener([this] { OnGridDecide(5.0f); });
    btnCam->onClick.AddListener([this] { OnCam(); });
    btnCamClose->onClick.AddListener([this] { OnCamClose(); });
    btnCamR->onClick.AddListener([this] { OnCamSelect(+15); });
    btnCamL->onClick.AddListener([this] { OnCamSelect(-15); });
    btnCam05->onClick.AddListener([this] { OnCamDecide(0.5f); });
    btnCam2->onClick.AddListener([this] { OnCamDecide(2.0f); });
    btnCam5->onClick.AddListener([this] { OnCamDecide(5.0f); });
    if (btnUndoNote) btnUndoNote->onClick.AddListener([this] { OnUndoNote(); });
    // Both side panels start hidden; a visible one would make OnResume keep the game paused and
    // Update hide the side buttons.
    panelGrid->SetActive(false);
    panelCam->SetActive(false);
    // Held as Ref because OnResume asks whether a panel is still alive before it looks at it; a
    // panel that is gone simply no longer counts.
    pauseRelativePanels = {Ref<GameObject>(loadingPanel ? loadingPanel->gameObject() : nullptr),
                           Ref<GameObject>(pausePanel ? pausePanel->gameObject() : nullptr), Ref<GameObject>(panelGrid),
                           Ref<GameObject>(panelCam)};
}

void EditGMXScene::OnDestroy() { Application::SetScreenMaySleep(true); }

// True once a player exists, accepts a new time and has started to play. Until then Update does
// nothing at all, including the undo keys.
bool EditGMXScene::VideoCanSeek() const {
    return TubePlayer::I && TubePlayer::I->vPlayer && TubePlayer::I->vPlayer->canSetTime() &&
           TubePlayer::I->playStarted;
}

void EditGMXScene::Update() {
    if (!VideoCanSeek()) return;
    if (skip != 0) {
        // Counts towards zero from either sign. A rewind sets -60, so the wait ends 60 updates
        // later, about one second at the 60 frames per second asked for in Awake. The button is
        // not looked at during the wait, which keeps a long press from seeking on every frame.
        skip += skip < 0 ? 1 : -1;
        // An open pause panel owns the video's pause, so the end of the wait must not start the
        // video behind it.
        if (skip == 0 && !(pausePanel && pausePanel->isOpen())) TubePlayer::I->SetPause(false);
    } else if (btnRW && btnRW->Touch() && !GameBehaviour::pause()) {
        // Held: 5 s back, a wait of 60 frames with the video paused, and again while still held.
        skip = -SeekWait;
        TubePlayer::I->SetPause(true);
        TubePlayer::I->Seek(-SeekTime, true);
    }
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    if (control && Input::GetKeyDown(KeyCode::Z) && !GameBehaviour::pause()) OnUndoNote();
    // Each side panel's button shows while no move of its kind runs, and not over an open panel.
    const bool panelOpen = panelGrid->activeSelf() || panelCam->activeSelf();
    if (notesEditor && notesEditor->crazyGrid)
        btnGrid->gameObject()->SetActive(!panelOpen && !notesEditor->crazyGrid->IsAct());
    if (notesEditor && notesEditor->crazyCam)
        btnCam->gameObject()->SetActive(!panelOpen && !notesEditor->crazyCam->IsAct());
}

void EditGMXScene::OnUndoNote() {
    // Without a recorder or without a note to take back, the player hears Error instead of Cancel.
    const bool undone = notesEditor && notesEditor->UndoLastNote();
    if (SoundManager* sound = SoundManager::Create()) sound->SoundPlay(undone ? SE::Cancel : SE::Error, 0.9f, 1.0f);
}

void EditGMXScene::OnPause() {
    if (SoundManager* sound = SoundManager::Create()) sound->SoundPlay(SE::Cancel, 0.9f, 1.0f);
    if (!pausePanel) return;
    pausePanel->Open([this] { OnResume(); }, [this] { return IsValidForSave(); }, [this] { return SaveNotes(); },
                     [this] { ExitScene(); });
}

// Play goes on once none of the four panels is visible. If the pause panel was opened over the
// camera panel, resuming leaves the camera panel showing and the game paused.
void EditGMXScene::OnResume() {
    bool anyShown = false;
    for (const Ref<GameObject>& panel : pauseRelativePanels)
        if (panel.alive() && panel->activeInHierarchy()) anyShown = true;
    if (Game::I) Game::I->Pause(anyShown);
}

bool EditGMXScene::IsValidForSave() const {
    // Judged by the time played so far and the recorder's note index, both read when the player
    // presses save, not when the panel opens.
    return notesEditor && GMXNotesEditor::IsValidBeatData(Game::Sec(), notesEditor->notesIndex);
}

bool EditGMXScene::SaveNotes() { return notesEditor && notesEditor->SaveNotes(); }

void EditGMXScene::ExitScene() { PlayGameScene::LoadHub(true, Game::GetGameMode()); }

void EditGMXScene::SaveAndExit() {
    // A failed save stays in the scene, so the recording is not lost.
    if (SaveNotes()) ExitScene();
}

void EditGMXScene::OnCancelLoading() { PlayGameScene::LoadHub(true, Game::Mode::EditPlay); }

// The end of the video: the recorder stopped the video; the player saves or leaves on the pause panel.
void EditGMXScene::OnRecordingEnded() {
    // Skipped when the panel is already open, since opening it again would replace its callbacks
    // and pause a second time for nothing.
    if (pausePanel && !pausePanel->isOpen()) OnPause();
}

// Acts on the shape in editGridType at the time of the call, so a change of shape has to hide the
// old preview first and show the new one after.
void EditGMXScene::ShowGridPreview(bool show) {
    if (!notesEditor) return;
    if (GameObject* base = notesEditor->GMXGridBase(editGridType)) base->SetActive(show);
}

void EditGMXScene::ShowChoices() {
    if (textGridType) textGridType->text = std::string(GMXNotes::GridTypeName(editGridType));
    if (textCamAngle) textCamAngle->text = NumberText::FormatSigned(static_cast<long long>(editCamRzDelta)) + "°";
}

void EditGMXScene::OnGrid() {
    panelGrid->SetActive(true);
    ShowGridPreview(true);
    ShowChoices();
    if (Game::I) Game::I->Pause(true);
}

void EditGMXScene::OnGridSelect(int delta) {
    ShowGridPreview(false);
    const int last = static_cast<int>(GMXNotes::GridType::Total) - 1;
    // The choice stops at both ends instead of wrapping round: the previous button on shape 0
    // leaves it at 0, and the next button on the last shape stays there.
    editGridType = static_cast<GMXNotes::GridType>(std::clamp(static_cast<int>(editGridType) + delta, 0, last));
    ShowGridPreview(true);
    ShowChoices();
}

// The move is recorded at the current game time, then the panel closes as it does on cancel.
void EditGMXScene::OnGridDecide(float durationSec) {
    if (notesEditor && notesEditor->crazyGrid)
        notesEditor->crazyGrid->AppendNote(Game::Sec(), editGridType, durationSec);
    OnGridClose();
}

void EditGMXScene::OnGridClose() {
    ShowGridPreview(false);
    panelGrid->SetActive(false);
    OnResume();
}

void EditGMXScene::SetCameraRoll(int rollDeg) {
    // The rotation is shared camera state. Its x and y angles are read back and kept, and the roll
    // alone is replaced.
    const Vector3 e = CameraUtil::q.eulerAngles();
    CameraUtil::q = Quaternion::Euler(e.x, e.y, static_cast<float>(rollDeg));
}

void EditGMXScene::OnCam() {
    panelCam->SetActive(true);
    // Brings the roll into 0 to 359 whole degrees: -30 becomes 330, and 44.7 becomes 44. The last
    // % 360 matters for a tiny negative roll, where adding 360 in float can round to exactly 360.
    float roll = std::fmod(CameraUtil::q.eulerAngles().z, 360.0f);
    if (roll < 0) roll += 360.0f;
    editCamRzSource = static_cast<int>(roll) % 360;
    editCamRzTarget = editCamRzSource;
    editCamRzDelta = 0;
    ShowChoices();
    if (Game::I) Game::I->Pause(true);
}

void EditGMXScene::OnCamSelect(int deltaDeg) {
    // Neither value is wrapped. From a source of 350, three presses to the right give a target of
    // 395 and a delta of +45, so the delta keeps the direction and any full turns that a wrapped
    // angle would lose.
    editCamRzTarget += deltaDeg;
    editCamRzDelta += deltaDeg;
    SetCameraRoll(editCamRzTarget);
    ShowChoices();
}

void EditGMXScene::OnCamDecide(float durationSec) {
    // Stores the start roll and the signed turn, not the end angle, so turning right by 270 stays
    // different from turning left by 90.
    if (notesEditor && notesEditor->crazyCam)
        notesEditor->crazyCam->AppendNote(Game::Sec(), editCamRzSource, editCamRzDelta, durationSec);
    OnCamClose();
}

void EditGMXScene::OnCamClose() {
    // The turn on screen was a preview. The roll goes back to the source after a decision as well
    // as after a cancel, because the move has its own duration and is not applied at once here.
    SetCameraRoll(editCamRzSource);
    panelCam->SetActive(false);
    OnResume();
}

void EditGMXScene::SetBackground(bool background) {
    // Pause and focus events both end here and may report the same change twice; the second report
    // is dropped.
    if (background == _isBackground) return;
    _isBackground = background;
    if (background) return;
    // Back in the foreground: paused, as if the pause button had been pressed.
    skip = 0;
    // No pause panel is opened while the loading panel still exists.
    if (!loadingPanel.alive() && pausePanel && !pausePanel->isOpen()) OnPause();
}

}  // namespace korvane
