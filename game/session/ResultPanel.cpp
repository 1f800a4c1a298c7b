/*
 * Shows the outcome of a finished play, has it recorded and takes the player onward. Awake looks
 * up the widgets that Initialize writes to, so it has to run first; Initialize then takes the
 * grade, record flags and offset suggestion that Reveal later shows. Reveal hides the whole screen
 * and brings it back in timed steps, the buttons last. Next, Retry and Calibrate share the
 * leaving_ flag, so whichever comes first adds the score to the saved total and the others do
 * nothing. Share and the offset button leave the panel open.
 */
#include "game/session/ResultPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/AppInfo.h"
#include "game/services/JpEnTextSet.h"
#include "game/services/ReviewManager.h"
#include "game/services/SocialManager.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/OffsetSuggestion.h"
#include "game/session/PlayGameScene.h"
#include "game/session/PlayRecord.h"
#include "game/session/PressTiming.h"
#include "game/session/ResultScreenServices.h"

namespace korvane {

namespace {

// Accepts null, so widgets that a layout may lack, such as btnCalibrate, need no check at the
// call.
void Show(Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

void ResultPanel::Register() {
    Layouts::RegisterComponent<ResultPanel>("ResultPanel")
        .Action("OnResultNext", &ResultPanel::OnResultNext)
        .Action("OnResultRetry", &ResultPanel::OnResultRetry)
        .Action("OnResultShare", &ResultPanel::OnResultShare)
        .Action("OnApplyOffset", &ResultPanel::OnApplyOffset)
        .Action("OnCalibrate", &ResultPanel::OnCalibrate);
}

ResultPanel* ResultPanel::Create(const ResultPoints& resultPts, const std::string& vid) {
    GameObject* made = Layouts::Instantiate("ResultPanel", Game::I ? Game::I->uiRoot : nullptr);
    auto* panel = made->GetComponent<ResultPanel>();
    panel->Initialize(resultPts, vid);
    return panel;
}

void ResultPanel::Awake() {
    textResult = FindChild<Text>("textResult");
    for (int i = 0; i < itemCount; ++i) {
        textResultItems[i] = FindChild<Text>("textResultItem" + std::to_string(i));
        textResultItemsCount[i] = FindChild<Text>("textResultItemCount" + std::to_string(i));
    }
    textFullCombo = FindChild<Text>("textFullCombo");
    textNewRecord = FindChild<Text>("textNewRecord");
    buttonRetry = FindChild<Button>("buttonRetry");
    buttonNext = FindChild<Button>("buttonNext");
    buttonShare = FindChild<Button>("buttonShare");
    for (int g = 0; g < gradeCount; ++g) textGrades[g] = FindChild<Text>("textGrade" + std::to_string(g));
    imageGrades = gameObject()->GetComponentsInChildren<Image>(true);
    // The search takes inactive images too and returns every image under the panel; this keeps
    // those whose name starts with "imageGrade". rfind from position 0 can match only at the start
    // of the name.
    std::erase_if(imageGrades, [](Image* image) { return image->gameObject()->name.rfind("imageGrade", 0) != 0; });
    textLevel = FindChild<Text>("textLevel");
    speedWordings = FindOptional<JpEnTextSet>("textLevel");
    textOffsetSuggestion = FindChild<Text>("textOffsetSuggestion");
    btnApplyOffset = FindChild<Button>("btnApplyOffset");
    btnCalibrate = FindOptional<Button>("btnCalibrate");
}

void ResultPanel::OnDestroy() {
    if (I == this) I = nullptr;
}

void ResultPanel::Initialize(const ResultPoints& resultPts, const std::string& vid) {
    I = this;
    vid_ = vid;
    resultPoints = resultPts;
    ResultScreenServices::I().HideRatingPanel();

    // The order must follow UIResultItem, because the index picks the text widget: 0 is Perfect, 5
    // is the score.
    const int values[itemCount] = {resultPoints.Get(Note::Eval::Perfect),
                                   resultPoints.Get(Note::Eval::Great),
                                   resultPoints.Get(Note::Eval::Good),
                                   resultPoints.Get(Note::Eval::Miss),
                                   resultPoints.maxCombo,
                                   resultPoints.score};
    for (int i = 0; i < itemCount; ++i) textResultItemsCount[i]->text = std::to_string(values[i]);
    // Counts misses alone, so a play without any evaluation shows the full combo label too.
    fullComboShown_ = resultPoints.Get(Note::Eval::Miss) == 0;
    Show(textFullCombo, fullComboShown_);

    const PlayRecord::Outcome recorded = PlayRecord::Record(resultPoints, PlayRecord::Current(vid));
    // Replaces the grade that came with the points. This has to happen before Reveal picks the
    // grade label and before Next decides about the review request.
    resultPoints.grade = recorded.grade;
    newRecord = recorded.newRecord;
    savedRecord = recorded.savedRecord;
    saveFailed = recorded.saveFailed;

    textLevel->text = Game::LevelCaption() + Game::SpeedMark(GameBehaviour::speed(), speedWordings);
    newRecordShown_ = newRecord;
    Show(textNewRecord, newRecordShown_);

    offsetSuggestion =
        OffsetSuggestion::Propose(resultPoints.pressOffsets, OffsetSuggestion::Current(), GameBehaviour::speed());
    // The median is dereferenced without a check, which relies on a suggestion being made only
    // from offsets that have a median.
    if (offsetSuggestion)
        textOffsetSuggestion->text =
            OffsetSuggestion::Text(*offsetSuggestion, *PressTiming::Of(resultPoints.pressOffsets).medianMs);
}

void ResultPanel::Start() { StartCoroutine(Reveal()); }

// Takes six item steps of 0.2 s and a last wait of 0.4 s, about 1.6 s in all. Everything is hidden
// before the first wait, including the labels Initialize has just switched; fullComboShown_ and
// newRecordShown_ keep their outcome until the end.
Coroutine ResultPanel::Reveal() {
    for (int i = 0; i < itemCount; ++i) {
        Show(textResultItems[i], false);
        Show(textResultItemsCount[i], false);
    }
    Show(textNewRecord, false);
    Show(textFullCombo, false);
    Show(buttonNext, false);
    Show(buttonRetry, false);
    Show(buttonShare, false);
    Show(textOffsetSuggestion, false);
    Show(btnApplyOffset, false);
    Show(btnCalibrate, false);
    for (Text* grade : textGrades) Show(grade, false);
    for (Image* image : imageGrades) Show(image, false);
    ResultScreenServices::I().ShowRatingPanel();

    for (int i = 0; i < itemCount; ++i) {
        co_await WaitForSeconds(revealStepSec);
        Show(textResultItems[i], true);
        Show(textResultItemsCount[i], true);
    }
    co_await WaitForSeconds(revealEndSec);
    Show(textNewRecord, newRecordShown_);
    // Runs after the label is made active, so the callback receives a visible label; with no
    // callback set the step is skipped.
    if (newRecordShown_ && onNewRecordShown) onNewRecordShown(textNewRecord);
    Show(textFullCombo, fullComboShown_);
    Show(buttonNext, true);
    Show(buttonRetry, true);
    Show(buttonShare, true);
    Show(textOffsetSuggestion, offsetSuggestion.has_value());
    Show(btnApplyOffset, offsetSuggestion.has_value());
    Show(btnCalibrate, static_cast<bool>(openCalibration));
    // The grade's number is the index, so one label of textGrades appears, while the grade images
    // are all shown together.
    Show(textGrades[static_cast<size_t>(resultPoints.grade)], true);
    for (Image* image : imageGrades) Show(image, true);
}

void ResultPanel::Update() {
    // A fade that repeats every 30 frames, counted in frames and not in seconds: frame 0 gives 1,
    // frame 15 gives 0.5, frame 29 about 0.03, and frame 30 is back at 1.
    const float alpha = 1.0f - static_cast<float>(frame % 30) / 30.0f;
    textFullCombo->color.a = alpha;
    textNewRecord->color.a = alpha;
    frame += 1;
}

void ResultPanel::OnResultNext() {
    // Two fingers lifted from the button in one frame are two clicks; the play is left once.
    if (leaving_) return;
    leaving_ = true;
    // The continuation may run later, when the panel could be gone; the Ref is tested then, where
    // a plain this would dangle.
    Ref<ResultPanel> self(this);
    ResultScreenServices::I().CloseRatingPanel([self] {
        if (self) self->ResultNextAskReview();
    });
}

void ResultPanel::ResultNextAskReview() {
    // The request is made only if it was not made before, the saved exp is at least 2, the grade
    // is S and the mode does not come after UGCBeat in the enum's order. In all other cases Next
    // goes straight to the hub.
    const bool skip = ReviewManager::IsAsked() || EJSaveData::GetInt(SaveKey::exp, 0) < 2 ||
                      resultPoints.grade != ResultPoints::Grade::S || Game::GetGameMode() > Game::Mode::UGCBeat;
    if (skip) {
        ResultNextToLoadMenu();
        return;
    }
    Ref<ResultPanel> self(this);
    ReviewManager::Request([self] {
        if (self) self->ResultNextToLoadMenu();
    });
}

// The last step of Next, reached directly or after the review request. The score is added here and
// not in OnResultNext, so the total is saved just before the hub loads.
void ResultPanel::ResultNextToLoadMenu() {
    EJSaveData::AddInt(resultPoints.score, SaveKey::totalPoints);
    (void)EJSaveData::Save();  // a failed save is logged by the store
    PlayGameScene::LoadHub(true, Game::GetGameMode());
}

void ResultPanel::OnApplyOffset() {
    if (!offsetSuggestion) return;
    (void)OffsetSuggestion::Apply(*offsetSuggestion);  // a failed save is logged by the store
    textOffsetSuggestion->text = OffsetSuggestion::AppliedText(*offsetSuggestion);
    // offsetSuggestion stays set, so hiding the button is what keeps the adjustment from being
    // applied again.
    Show(btnApplyOffset, false);
}

void ResultPanel::OnCalibrate() {
    // openCalibration is tested before leaving_ is set; otherwise a call with nothing to open
    // would block Next and Retry.
    if (leaving_ || !openCalibration) return;
    leaving_ = true;
    EJSaveData::AddInt(resultPoints.score, SaveKey::totalPoints);
    (void)EJSaveData::Save();  // a failed save is logged by the store
    openCalibration();
}

void ResultPanel::OnResultRetry() {
    if (leaving_) return;
    leaving_ = true;
    // The play is recorded already; its score joins the total as Next adds it.
    EJSaveData::AddInt(resultPoints.score, SaveKey::totalPoints);
    (void)EJSaveData::Save();  // a failed save is logged by the store
    // Captures nothing of the panel, so it needs no Ref and loads the play even if the panel is
    // gone by then.
    ResultScreenServices::I().CloseRatingPanel([] { PlayGameScene::Load(); });
}

std::string ResultPanel::ShareText() const {
    // Falls back to the title in the save data when the video has no stored notes.
    const std::string title =
        VideoNotesData::Exist(vid_) ? VideoNotesData::Load(vid_).title : EJSaveData::GetString(SaveKey::vTitle, "");
    std::string text = title + "\n";
    if (Game::GetGameMode() == Game::Mode::UGCBeat) {
        text += EJSaveData::GetString(SaveKey::ugcBeatTitle, "-") + " - " +
                EJSaveData::GetString(SaveKey::ugcCreatorName, "-") + "\n";
    }
    text += std::to_string(resultPoints.maxCombo) + "combo " + std::to_string(resultPoints.score) + "pts!\n";
    text += std::string(AppInfo::HashTag) + "\n";
    text += AppInfo::GetWebUrl();
    return text;
}

void ResultPanel::OnResultShare() {
    // Restarts the fade of the two labels, so the next Update draws them at full opacity.
    frame = 0;
    SocialManager::Share(ShareText());
}

}  // namespace korvane
