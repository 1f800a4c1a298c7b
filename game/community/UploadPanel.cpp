/*
 * Collects a title and a description for the beat sheet under edit, uploads the sheet and reports
 * the outcome. OnUpload checks the input and the account, then hands everything to the catalog;
 * its callback leads to ShowSuccess, and both answers there end in Finish. Finish and OnCancel
 * meet in Close, which runs the matching callback and destroys the dialog. uploading_ blocks a
 * second upload and cancelling, and closing_ lets Close take effect once.
 */
#include "game/community/UploadPanel.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/services/AppInfo.h"
#include "game/services/DialogStack.h"
#include "game/services/MessagePanel.h"
#include "game/services/SocialManager.h"
#include "game/services/UiSound.h"
#include "game/services/Util.h"

namespace korvane {

void UploadPanel::Register() {
    Layouts::RegisterComponent<UploadPanel>("UploadPanel")
        .TextAction("OnEndEditTitle", &UploadPanel::OnEndEditTitle)
        .Action("OnUpload", &UploadPanel::OnUpload)
        .Action("OnCancel", &UploadPanel::OnCancel);
}

void UploadPanel::Awake() {
    inputFieldTitle = FindChild<InputField>("inputFieldTitle");
    inputTitle = FindChild<Text>("inputTitle");
    inputFieldDesc = FindChild<InputField>("inputFieldDesc");
    inputDesc = FindChild<Text>("inputDesc");
    buttonUpload = FindChild<Button>("buttonUpload");
    buttonCancel = FindChild<Button>("buttonCancel");
    DialogStack::Push(this);
}

void UploadPanel::OnDestroy() {
    // Covers a dialog destroyed while the upload runs, when the upload's callback no longer
    // reaches the mask.
    mask_.Remove();
    DialogStack::Remove(this);
}

UploadPanel* UploadPanel::Create(std::function<void()> onUploadDone, std::function<void()> onCancelled) {
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* panel = object->GetComponent<UploadPanel>();
    // The callbacks are set after the layout is instantiated, so Awake must not rely on them.
    panel->onUpload = std::move(onUploadDone);
    panel->onCancel = std::move(onCancelled);
    return panel;
}

void UploadPanel::Update() {
    // While a message dialog lies on top, Escape belongs to that one and must not cancel the
    // upload dialog beneath it.
    if (closing_ || uploading_ || !DialogStack::IsTop(this)) return;
    if (DialogStack::TakeKey(KeyCode::Escape)) OnCancel();
}

void UploadPanel::OnEndEditTitle(const std::string& text) {
    title = text;
    inputTitle->text = text;
}

void UploadPanel::OnUpload() {
    if (closing_ || uploading_) return;
    // The title is unset until editing of its field has ended once, so an untouched field is
    // refused just like a blank one.
    if (!title || Util::IsNullWS(*title)) {
        UiSound::Play(UiSound::Effect::Error, 0.9f, 1.0f);
        return;
    }
    // A blank description is allowed and goes out as "-". The text is set as well as the field
    // because the upload below reads inputDesc.
    if (Util::IsNullWS(inputDesc->text)) {
        inputFieldDesc->SetText("-");
        inputDesc->text = "-";
    }
    PFBeat* catalog = PFUser::I ? PFUser::I->pfBeat : nullptr;
    if (!catalog || !VideoNotesData::IsThereEditData()) {
        Util::LogError(catalog ? "UploadPanel: no beat sheet under edit" : "UploadPanel: no player account");
        UiSound::Play(UiSound::Effect::Error, 0.9f, 1.0f);
        // If both the account and the sheet are missing, the login message wins, since catalog is
        // tested first.
        MessagePanel::CreateOneAction(
            "Upload Error",
            catalog ? Util::JpEn("アップロードする譜面がありません。", "There is no beat to upload.")
                    : Util::JpEn("アカウントにログインしていません。", "You are not logged in."),
            "OK", nullptr);
        return;
    }
    // Stays set while the success dialog is open, so from here on the way out is Finish and not
    // OnCancel.
    uploading_ = true;
    mask_.Show();
    const VideoNotesData edit = VideoNotesData::LoadEdit();
    Ref<UploadPanel> self(this);
    // The casts drop the fraction of the duration and of the video length: 92.7 seconds are
    // uploaded as 92.
    catalog->UploadBeat(EJSaveData::GetString(SaveKey::vid, ""), *title, inputDesc->text,
                        static_cast<int>(edit.GetDuration()), edit.GetLevel(),
                        EJSaveData::GetString(SaveKey::pfNameStored, "-"), edit.csvNotes, edit.title,
                        static_cast<int>(edit.sec), [self, catalog] {
                            // The player may have left the scene in the meantime; then there is no
                            // dialog to report to.
                            if (!self) return;
                            self->mask_.Remove();
                            self->ShowSuccess(catalog->uploadedBeatId.value_or(""));
                        });
}

void UploadPanel::ShowSuccess(const std::string& beatId) {
    Ref<UploadPanel> self(this);
    MessagePanel::CreateYesNo(
        Util::JpEn("おめでとう！", "Congrats!"),
        Util::JpEn("アップロード成功しました。\n友達に自分の譜面をシェアしよう！",
                   "Upload successful.\nShare your beat with your friends!"),
        Util::JpEn("閉じる", "Close"),
        [self] {
            if (self) self->Finish();
        },
        Util::JpEn("シェアする", "Share"),
        [self, beatId] {
            if (!self) return;
            // Shared before Finish, because ShareText needs this panel's title and Finish destroys
            // the panel.
            SocialManager::Share(self->ShareText(beatId));
            self->Finish();
        });
}

std::string UploadPanel::ShareText(const std::string& beatId) const {
    const std::string body = title.value_or("") + " by " + EJSaveData::GetString(SaveKey::pfNameStored, "-") + "\n" +
                             EJSaveData::GetString(SaveKey::vTitle, "") + "\n";
    return AppInfo::GetShareBeatText(beatId, body);
}

void UploadPanel::Finish() {
    // A failed deletion is only logged: the upload itself succeeded, so the dialog still closes
    // and onUpload still runs.
    if (!VideoNotesData::DeleteEdit()) Util::LogError("UploadPanel: the uploaded beat sheet under edit stays");
    Close(onUpload);
}

void UploadPanel::OnCancel() {
    if (uploading_) return;
    Close(onCancel);
}

void UploadPanel::Close(const std::function<void()>& callback) {
    if (closing_) return;
    // Set before the callback runs, so that a callback which leads back here returns at once
    // instead of running twice.
    closing_ = true;
    DialogStack::MarkClosing(this);
    // The parameter refers to a member of this panel, so a copy is called; it stays valid even if
    // the callback replaces that member. An empty callback is skipped.
    if (std::function<void()> run = callback) run();
    Destroy(gameObject());
}

}  // namespace korvane
