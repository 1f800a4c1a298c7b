/*
 * Decides what the player may do with the edit record and starts the matching scene. Refresh
 * compares the saved record with the chosen video and derives two flags, which colour the buttons
 * and are checked again by the handlers. Step edit and test play write their session settings
 * before loading their scene, while upload goes through a service that calls back when it is done.
 * Back and a finished upload both end in Hide, which tells the host.
 */
#include "game/editor/CreatePanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/EditStepGMXScene.h"
#include "game/editor/UploadPanelService.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/services/MessagePanel.h"
#include "game/services/SoundManager.h"
#include "game/services/Util.h"
#include "game/session/Game.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPoints.h"

namespace korvane {

namespace {

void PlaySE(SE se) {
    if (SoundManager* sound = SoundManager::Create()) sound->SoundPlay(se, 0.9f, 1.0f);
}

// White stands in for a button without an image; DrawEnabled skips such a button, so the value is
// never drawn.
Color ImageColor(Button* button) {
    auto* image = button->GetComponent<Image>();
    return image ? image->color : Color::white;
}

// The settings a play of the edit record starts with.
void WriteEditSession(Game::Mode mode) {
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    // The mode is the one setting that differs between step edit and test play. All four are
    // written before the scene loads, so that it finds them in place.
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(mode));
    EJSaveData::SetInt(SaveKey::gameLevel, 1);
    EJSaveData::SetInt(SaveKey::gameDirectTap, 1);
}

}  // namespace

void CreatePanel::Register() {
    Layouts::RegisterComponent<CreatePanel>("CreatePanel")
        .Action("OnEdit", &CreatePanel::OnEdit)
        .Action("OnStep", &CreatePanel::OnStep)
        .Action("OnTest", &CreatePanel::OnTest)
        .Action("OnUpload", &CreatePanel::OnUpload)
        .Action("OnBack", &CreatePanel::OnBack);
}

void CreatePanel::Awake() {
    bEdit = FindChild<Button>("bEdit");
    bStep = FindChild<Button>("bStep");
    bTest = FindChild<Button>("bTest");
    bUpload = FindChild<Button>("bUpload");
    bBack = FindChild<Button>("bBack");
    // The normal colours have to be taken before the first Refresh. Read later, they could already
    // be the disabled colour, and an enabled button would stay grey.
    stepColor_ = ImageColor(bStep);
    testColor_ = ImageColor(bTest);
    uploadColor_ = ImageColor(bUpload);
}

void CreatePanel::OnEnable() { Refresh(); }

void CreatePanel::Refresh() {
    const VideoNotesData edit = VideoNotesData::LoadEdit();
    const std::string vid = EJSaveData::GetString(SaveKey::vid, "no vid");
    // The record must belong to the chosen video: one made for another video leaves step, test and
    // upload disabled. An empty id never counts as a match.
    existEditNote = !edit.vid.empty() && edit.vid == vid;
    // The test is strictly above B, so a grade of exactly B does not open the upload.
    passed = existEditNote && edit.grade > static_cast<int>(ResultPoints::Grade::B);
    DrawEnabled(bStep, existEditNote, stepColor_);
    DrawEnabled(bTest, existEditNote, testColor_);
    DrawEnabled(bUpload, passed, uploadColor_);
}

// Changes the image's colour and nothing else. The button still takes clicks, which is why OnStep,
// OnTest and OnUpload check the flags themselves and can answer with the Error sound.
void CreatePanel::DrawEnabled(Button* button, bool enabled, Color normal) {
    auto* image = button->GetComponent<Image>();
    if (!image) return;
    image->color = enabled ? normal : DisabledColor();
}

void CreatePanel::OnEdit() {
    PlaySE(SE::OK);
    // Asks for any edit record instead of using existEditNote, which is also false when a record
    // exists for another video.
    if (!VideoNotesData::IsThereEditData()) {
        EditGMXScene::Load();
        return;
    }
    // The old record stays until the new recording is saved: leaving it unsaved loses nothing.
    MessagePanel::CreateYesNo(
        Util::JpEn("譜面の削除", "Really?"),
        Util::JpEn("まだアップロードしていない自作譜面データがあります。\n削除して新しい譜面を作成しますか？",
                   "There is your own Beat that has not been uploaded yet.\nDo you want to delete it and create a new "
                   "Beat? "),
        Util::JpEn("ツクル", "Create"), [] { EditGMXScene::Load(); }, Util::JpEn("キャンセル", "Cancel"), nullptr);
}

void CreatePanel::OnStep() {
    if (!existEditNote) {
        PlaySE(SE::Error);
        return;
    }
    PlaySE(SE::OK);
    WriteEditSession(Game::Mode::EditStep);
    EditStepGMXScene::LoadEditStep();
}

void CreatePanel::OnTest() {
    if (!existEditNote) {
        PlaySE(SE::Error);
        return;
    }
    PlaySE(SE::OK);
    WriteEditSession(Game::Mode::EditPlay);
    PlayGameScene::Load();
}

void CreatePanel::OnUpload() {
    if (!passed) {
        PlaySE(SE::Error);
        return;
    }
    PlaySE(SE::OK);
    UploadPanelService::I().OpenUploadPanel([this] { OnUploaded(); });
}

void CreatePanel::OnUploaded() { Hide(); }

void CreatePanel::OnBack() {
    PlaySE(SE::Cancel);
    Hide();
}

void CreatePanel::Hide() {
    // Hidden first, so the host's callback already finds the panel inactive and may show something
    // else or open it again.
    gameObject()->SetActive(false);
    if (onHidden) onHidden();
}

}  // namespace korvane
