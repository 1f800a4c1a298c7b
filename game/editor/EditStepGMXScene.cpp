/*
 * Plays an existing sheet and stops at its notes so that their types can be changed one by one.
 * Update moves stepIndex forward through the sheet; when an entry's time comes it opens the step
 * panel and pauses, and a choice or a skip moves past the entry and resumes. Changes go straight
 * into the loaded notes and are logged as index, old and new type for undo and redo. At the
 * Terminate entry, or at the end of the video, the sheet is saved and the scene returns to the
 * hub. A failed save opens the pause panel instead, with the changes still in memory.
 */
#include "game/editor/EditStepGMXScene.h"

#include <algorithm>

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
#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/playfield/ECharge.h"
#include "game/playfield/GMXNotes.h"
#include "game/services/SoundManager.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlayGameScene.h"
#include "game/session/UIExButtonState.h"
#include "game/sheet/ExMath.h"
#include "game/video/TubePlayer.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

namespace {

// The types of the step panel's buttons, in their order (also the keys 1 to 7).
constexpr std::array<Note::Type, 7> stepTypes = {Note::Type::Tap,   Note::Type::Fast, Note::Type::Slow,
                                                 Note::Type::Accel, Note::Type::Fall, Note::Type::Jump,
                                                 Note::Type::Shift};

// A quarter of a frame at 60 frames per second, 1/240 s.
constexpr float quarterFrameSec = 0.004166667f;

const char* TypeLabel(Note::Type type) {
    switch (type) {
        case Note::Type::Tap: return "Tap";
        case Note::Type::Fast: return "Fast";
        case Note::Type::Slow: return "Slow";
        case Note::Type::Accel: return "Accel";
        case Note::Type::Fall: return "Fall";
        case Note::Type::Jump: return "Jump";
        case Note::Type::Shift: return "Shift";
        default: return "-";
    }
}

}  // namespace

void EditStepGMXScene::LoadEditStep() { SceneManager::LoadScene(std::string(sceneName)); }

void EditStepGMXScene::Awake() {
    Application::SetTargetFrameRate(60);
    Application::SetScreenMaySleep(false);
    SoundManager::Create();
    if (loadingPanel) loadingPanel->Initialize([this] { OnCancelLoading(); });
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::EditStep));
    EJSaveData::SetInt(SaveKey::gameLevel, 1);
    Bind();
    // The end of the video before the Terminate was reached: the sheet is saved as it stands.
    if (Game::I) Game::I->onEditFinished = [this] { ReachTerminate(WholeSheet()); };
}

void EditStepGMXScene::Bind() {
    btnPause = hud->FindChild<Button>("btnPause");
    stepPanel = stepHud->FindChild<Transform>("stepPanel")->gameObject();
    btnTap = stepHud->FindChild<Button>("btnTap");
    btnFast = stepHud->FindChild<Button>("btnFast");
    btnSlow = stepHud->FindChild<Button>("btnSlow");
    btnAccel = stepHud->FindChild<Button>("btnAccel");
    btnFall = stepHud->FindChild<Button>("btnFall");
    btnJump = stepHud->FindChild<Button>("btnJump");
    btnShift = stepHud->FindChild<Button>("btnShift");
    btnDelete = stepHud->FindChild<Button>("btnDelete");
    btnClose = stepHud->FindChild<Button>("btnClose");
    btnStepSkip = stepHud->FindChild<Button>("btnStepSkip");
    // The same child is fetched twice: as a Button for a single click and as a state that tells
    // whether it is held down.
    xbsStepSkip = stepHud->FindChild<UIExButtonState>("btnStepSkip");
    btnUndo = stepHud->FindChild<Button>("btnUndo");
    btnRedo = stepHud->FindChild<Button>("btnRedo");
    textStepNote = stepHud->FindOptional<Text>("textStepNote");

    btnPause->onClick.AddListener([this] { OnPause(); });
    btnStepSkip->onClick.AddListener([this] { OnStepSkip(); });
    btnClose->onClick.AddListener([this] { OnStepSkip(); });
    // The order has to match stepTypes, since a button's position here selects the type it sets.
    const std::array<Button*, 7> typeButtons = {btnTap, btnFast, btnSlow, btnAccel, btnFall, btnJump, btnShift};
    for (size_t i = 0; i < typeButtons.size(); ++i)
        typeButtons[i]->onClick.AddListener([this, i] { OnSetType(stepTypes[i]); });
    btnDelete->onClick.AddListener([this] { OnDelete(); });
    btnUndo->onClick.AddListener([this] { OnUndo(); });
    btnRedo->onClick.AddListener([this] { OnRedo(); });
    stepPanel->SetActive(false);
    pauseRelativePanels = {Ref<GameObject>(loadingPanel ? loadingPanel->gameObject() : nullptr),
                           Ref<GameObject>(pausePanel ? pausePanel->gameObject() : nullptr),
                           Ref<GameObject>(stepPanel)};
    // Both lists are empty at this point, so undo and redo start out disabled.
    UpdateUndoButtons();
}

void EditStepGMXScene::OnDestroy() { Application::SetScreenMaySleep(true); }

// Gives null for a missing sheet or an index outside it, which is how the callers notice the end.
// The pointer leads into the vector and must not be kept across SaveNotes, which may append an
// entry and move the others.
Note* EditStepGMXScene::Entry(int index) const {
    if (!gmxNotes || !gmxNotes->notes || index < 0 || index >= static_cast<int>(gmxNotes->notes->size()))
        return nullptr;
    return &(*gmxNotes->notes)[static_cast<size_t>(index)];
}

bool EditStepGMXScene::stepPanelShown() const { return stepPanel && stepPanel->activeSelf(); }

void EditStepGMXScene::Update() {
    if (terminated) return;
    const bool panelShown = stepPanelShown();
    const bool pausedByPanel = pausePanel && pausePanel->isOpen();
    // With the pause panel on top, the step panel's keys and cell effect rest, so typing there
    // cannot change a note.
    if (panelShown && !pausedByPanel) {
        // OpenStepPanel sets the counter to 0, so the first update after opening already draws the
        // effect; after that it repeats every effectFrames updates. An entry without a valid cell
        // gets none.
        if (--effectInterval <= 0) {
            if (const Note* note = Entry(stepIndex); note && GMXNotes::IsCell(note->GetI2()))
                ECharge::Create(gmxNotes->GMXGrid(note->x, note->y), 10, 16, 0.85f);
            effectInterval = effectFrames;
        }
        // The keyboard: 1 to 7 the types in button order, Delete, Space the skip.
        for (size_t i = 0; i < stepTypes.size(); ++i)
            if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + static_cast<int>(i))))
                OnSetType(stepTypes[i]);
        if (Input::GetKeyDown(KeyCode::Delete)) OnDelete();
        if (Input::GetKeyDown(KeyCode::Space)) OnStepSkip();
    }
    // Works with the step panel open or closed, but not under the pause panel. Adding Shift turns
    // undo into redo.
    if (!pausedByPanel && Input::GetKeyDown(KeyCode::Z) &&
        (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl))) {
        if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift)) OnRedo();
        else OnUndo();
    }
    // An open step panel has paused the game, so stepIndex waits here until the player has chosen.
    if (GameBehaviour::pause() || !gmxNotes || !gmxNotes->notes) return;
    // Passes over entries that are no stop for the player: None, types with a value of 0 or less,
    // and Trace. Several in a row are passed in the same update.
    while (const Note* note = Entry(stepIndex)) {
        if (note->type != Note::Type::None && static_cast<int>(note->type) > 0 && note->type != Note::Type::Trace)
            break;
        ++stepIndex;
    }
    const Note* note = Entry(stepIndex);
    if (!note) {
        ReachTerminate(WholeSheet());  // a sheet without its Terminate: it ends after its last entry
        return;
    }
    // An entry counts as reached a quarter frame early. One at 2000 ms is due from about 1.9958 s,
    // so a frame at 1.996 s stops there instead of one frame later.
    if (Game::Sec() < ExMath::MsToSec(note->msec) - quarterFrameSec) return;
    if (note->type == Note::Type::Terminate) {
        ReachTerminate(stepIndex);
        return;
    }
    const bool skipHeld = (xbsStepSkip && xbsStepSkip->Touch()) || Input::GetKey(KeyCode::Space);
    // While skip is held, one due entry is passed per update without opening the panel, so the
    // video runs on.
    if (skipHeld) ++stepIndex;
    else OpenStepPanel();
}

void EditStepGMXScene::OpenStepPanel() {
    stepPanel->SetActive(true);
    effectInterval = 0;
    ShowStepNote();
    if (Game::I) Game::I->Pause(true);
}

void EditStepGMXScene::CloseStepPanel() {
    // Hidden before OnResume, which would otherwise still count it as showing and keep the game
    // paused.
    stepPanel->SetActive(false);
    OnResume();
}

void EditStepGMXScene::ShowStepNote() {
    const Note* note = Entry(stepIndex);
    if (!textStepNote || !note) return;
    textStepNote->text = YoutubeUrl::GetTimeText(ExMath::MsToSec(note->msec)) + "  " + TypeLabel(note->type);
}

void EditStepGMXScene::OnStepSkip() {
    // The click and the key both come here, and the test makes a call with the panel closed
    // harmless; without it an entry that was not yet shown would be passed.
    if (!stepPanelShown()) return;
    ++stepIndex;
    CloseStepPanel();
}

void EditStepGMXScene::OnSetType(Note::Type type) {
    // A choice closes the panel, so with two type keys down in the same frame the second one stops
    // here and the following entry stays as it was.
    if (!stepPanelShown()) return;
    if (Note* note = Entry(stepIndex)) {
        // The old type is logged before it is overwritten. A new change empties the redo list,
        // because the undone changes no longer follow from the present state.
        undoList.push_back({stepIndex, note->type, type});
        redoList.clear();
        note->type = type;
    }
    UpdateUndoButtons();
    OnStepSkip();
}

void EditStepGMXScene::OnUndo() {
    if (undoList.empty()) return;
    const Change change = undoList.back();
    undoList.pop_back();
    // Restores the type but leaves stepIndex alone: the sheet is corrected without taking the
    // video or the panel back to that entry.
    if (Note* note = Entry(change.index)) note->type = change.before;
    redoList.push_back(change);
    UpdateUndoButtons();
    ShowStepNote();
}

void EditStepGMXScene::OnRedo() {
    if (redoList.empty()) return;
    const Change change = redoList.back();
    redoList.pop_back();
    if (Note* note = Entry(change.index)) note->type = change.after;
    // Goes back on the undo list without clearing the redo list, so several undone changes can be
    // repeated in turn.
    undoList.push_back(change);
    UpdateUndoButtons();
    ShowStepNote();
}

void EditStepGMXScene::UpdateUndoButtons() {
    if (btnUndo) btnUndo->SetInteractable(!undoList.empty());
    if (btnRedo) btnRedo->SetInteractable(!redoList.empty());
}

void EditStepGMXScene::OnPause() {
    if (!pausePanel) return;
    pausePanel->Open([this] { OnResume(); }, [this] { return IsValidForSave(); }, [this] { return SaveNotes(); },
                     [this] { ExitScene(); });
    if (Game::I) Game::I->Pause(true);
}

void EditStepGMXScene::OnResume() {
    // Pausing over an open step panel and resuming leaves the game paused, because the entry still
    // waits for a choice.
    bool anyShown = false;
    for (const Ref<GameObject>& panel : pauseRelativePanels)
        if (panel.alive() && panel->activeInHierarchy()) anyShown = true;
    if (Game::I) Game::I->Pause(anyShown);
}

bool EditStepGMXScene::IsValidForSave() const {
    // A missing or empty sheet is refused first, as the lines below need a last entry.
    if (!gmxNotes || !gmxNotes->notes || gmxNotes->notes->empty()) return false;
    const int last = static_cast<int>(gmxNotes->notes->size()) - 1;
    // Judged by the last entry's own time and index, not by how far the video has played, so a
    // sheet can be saved from the pause panel early in the video.
    return GMXNotesEditor::IsValidBeatData(ExMath::MsToSec(gmxNotes->notes->back().msec), last);
}

// WholeSheet is -1 for a missing or empty sheet, and the test then stops before the overload
// below, which uses the notes and the index unchecked.
bool EditStepGMXScene::SaveNotes() { return WholeSheet() >= 0 && SaveNotes(WholeSheet()); }

bool EditStepGMXScene::SaveNotes(int lastIndex) {
    std::vector<Note>& notes = *gmxNotes->notes;
    const std::vector<Note> grid = gmxNotes->crazyGrid ? gmxNotes->crazyGrid->gridNotes : std::vector<Note>{};
    const std::vector<Note> cam = gmxNotes->crazyCam ? gmxNotes->crazyCam->camNotes : std::vector<Note>{};
    if (notes[static_cast<size_t>(lastIndex)].type != Note::Type::Terminate) {
        // Its last entry is a note: the end comes after it, and the note stays.
        Note end;
        end.type = Note::Type::Terminate;
        notes.push_back(end);
        // With 40 entries and a note at index 39, the added Terminate gets index 40 and becomes
        // the last one. If writing fails and the player tries again, index 40 is already a
        // Terminate and no second one is added.
        lastIndex = static_cast<int>(notes.size()) - 1;
    }
    return GMXNotesEditor::SaveNotes(notes, lastIndex, grid, cam, false, ExMath::SecToMs(Game::Sec()));
}

// The index of the last entry. An empty sheet gives 0 - 1 = -1, the same answer as no sheet.
int EditStepGMXScene::WholeSheet() const {
    return gmxNotes && gmxNotes->notes ? static_cast<int>(gmxNotes->notes->size()) - 1 : -1;
}

void EditStepGMXScene::ReachTerminate(int lastIndex) {
    // Update comes back here on later frames while the end stays reached. The open pause panel
    // stops that after a failed save, so saving is not repeated per frame; once the player
    // resumes, the next update tries again.
    if (terminated || lastIndex < 0 || (pausePanel && pausePanel->isOpen())) return;
    if (!SaveNotes(lastIndex)) {
        // Not written (a full disk): the player keeps the changes and may try again or leave.
        OnPause();
        if (pausePanel) pausePanel->ShowSaveFailed();
        return;
    }
    // Set before the hub is loaded and the video stopped, so a later update or end-of-video
    // callback returns at the guard and does not save a second time.
    terminated = true;
    PlayGameScene::LoadHub(true, Game::Mode::EditStep);
    if (TubePlayer::I) TubePlayer::I->Stop();
}

void EditStepGMXScene::ExitScene() { PlayGameScene::LoadHub(true, Game::GetGameMode()); }

void EditStepGMXScene::SaveAndExit() {
    // Stays in the scene when the save fails, with the changed notes still loaded.
    if (SaveNotes()) ExitScene();
}

void EditStepGMXScene::OnCancelLoading() { PlayGameScene::LoadHub(true, Game::GetGameMode()); }

void EditStepGMXScene::SetBackground(bool background) {
    if (background == _isBackground) return;
    _isBackground = background;
    // After a finished save the scene is on its way out, and coming back to the foreground must
    // not open the pause panel over it.
    if (background || terminated) return;
    if (!loadingPanel.alive() && pausePanel && !pausePanel->isOpen()) OnPause();
}

}  // namespace korvane
