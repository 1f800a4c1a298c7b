/*
 * Shows the chosen video and offers what can be done with it, taking its id from the save store
 * each time instead of keeping a copy. Setup is the one place that fills the display; it runs on
 * the first Start, on each later activation and after a change such as a like or a reset. The
 * buttons for playing, creating and finding first store a game mode, then open the next dialog
 * directly or through the hub's seams. The panel is hidden and shown again rather than destroyed,
 * so its fields outlive a visit.
 */
#include "game/discovery/PlayModePanel.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/discovery/GameLevelPanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "game/services/MessagePanel.h"
#include "game/services/Util.h"
#include "game/session/Game.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

void PlayModePanel::Register() { Layouts::RegisterComponent<PlayModePanel>("PlayModePanel"); }

void PlayModePanel::Awake() {
    videoTitle = FindChild<Text>("videoTitle");
    likeText = FindChild<Text>("likeText");
    timeText = FindChild<Text>("timeText");
    bLike = FindChild<Button>("bLike");
    bBack = FindChild<Button>("bModeBack");
    bCreate = FindChild<Button>("bCreate");
    bFind = FindChild<Button>("bFind");
    bPlay = FindChild<Button>("bPlay");
    bWebLink = FindChild<Button>("bWebLink");
    bSwitchBeat = FindChild<Button>("bSwitchBeat");
    bReset = FindChild<Button>("bReset");
    bestScore = FindChild<Text>("bestScore");
    // These four may be missing from the layout, which leaves their pointers null.
    panelCreate = FindOptional<GameObject>("panelCreate");
    panelFindUGC = FindOptional<GameObject>("panelFindUGC");
    panelAutoGenBeat = FindOptional<GameObject>("panelAutoGenBeat");
    panelUserBeatNode = FindOptional<GameObject>("panelUserBeatNode");
    const std::pair<Button*, void (PlayModePanel::*)()> actions[] = {{bLike, &PlayModePanel::OnLike},
                                                                     {bBack, &PlayModePanel::OnBack},
                                                                     {bCreate, &PlayModePanel::OnCreate},
                                                                     {bFind, &PlayModePanel::OnFindUGC},
                                                                     {bPlay, &PlayModePanel::OnPlay},
                                                                     {bWebLink, &PlayModePanel::OnWebLink},
                                                                     {bSwitchBeat, &PlayModePanel::OnSwitchBeat},
                                                                     {bReset, &PlayModePanel::OnReset}};
    for (const auto& entry : actions) {
        // Copied by value into the listener, because the table is local to Awake and gone by the
        // time a button is pressed.
        const auto action = entry.second;
        entry.first->onClick.AddListener([this, action] { (this->*action)(); });
    }
}

void PlayModePanel::Start() {
    // Creation and the community come once the account exists; until then not in this scene at all.
    const HubSeams& seams = SearchWebScene::seams;
    // An empty seam counts as no account, and testing it first keeps an empty function from being
    // called.
    const bool account = seams.accountExists && seams.accountExists();
    bCreate->gameObject()->SetActive(account);
    bFind->gameObject()->SetActive(account);
    bSwitchBeat->gameObject()->SetActive(false);
    // Set before Setup so that later activations refresh through OnEnable; the first display comes
    // from here.
    started_ = true;
    Setup();
}

void PlayModePanel::OnEnable() {
    // An activation that comes before Start is skipped: Start has yet to decide about the
    // account's buttons and calls Setup itself.
    if (started_) Setup();
}

void PlayModePanel::InitAndActivate(std::function<void()> updateFabTab_) {
    updateFabTab = std::move(updateFabTab_);
    // Activating an already active object would not raise OnEnable, so the display is refreshed
    // directly. Otherwise activation leads to Setup through OnEnable, or through Start the first
    // time.
    if (gameObject()->activeSelf()) Setup();
    else gameObject()->SetActive(true);
}

void PlayModePanel::Setup() {
    const std::string vid = EJSaveData::GetString(SaveKey::vid);
    likeText->color = HistoryFavorite::GetInstance().IsFavorite(vid) ? Color(0, 1, 1, 1) : Color(0.5f, 0.5f, 0.5f, 1);
    float sec = 0;
    // A saved record takes precedence for title and length; a video without one uses the values
    // stored when it was chosen.
    if (VideoNotesData::Exist(vid)) {
        const VideoNotesData record = VideoNotesData::Load(vid);
        bestScore->text = "Best:" + std::to_string(record.bestScore) + "  MaxCombo:" + std::to_string(record.maxCombo);
        videoTitle->text = record.title;
        sec = record.sec;
    } else {
        videoTitle->text = EJSaveData::GetString(SaveKey::vTitle);
        sec = EJSaveData::GetFloat(SaveKey::vSec);
    }
    timeText->text = YoutubeUrl::GetTimeText(sec);
    // A video on this machine has no page on the video service.
    bWebLink->gameObject()->SetActive(!VideoLibrary::Find(vid));
}

// Hiding is enough: the next InitAndActivate activates the panel again, and OnEnable then reads
// the video chosen by that time.
void PlayModePanel::OnBack() { gameObject()->SetActive(false); }

void PlayModePanel::OnCreate() {
    // The mode is stored before the panel opens, so that whatever the seam starts already finds
    // it. With an empty seam only a log line follows.
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::EditPlay));
    if (SearchWebScene::seams.openCreatePanel) SearchWebScene::seams.openCreatePanel();
    else Util::Log("play mode: the create panel is not in this build");
}

void PlayModePanel::OnFindUGC() {
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::UGCBeat));
    if (SearchWebScene::seams.openFindUGC) SearchWebScene::seams.openFindUGC();
    else Util::Log("play mode: the community list is not in this build");
}

void PlayModePanel::OnPlay() {
    // GameLevelPanel reads this back as the session's mode when the play starts, so it must be
    // stored before the dialog can be used.
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
    GameLevelPanel::Create();
}

void PlayModePanel::OnLike() {
    const std::string vid = EJSaveData::GetString(SaveKey::vid);
    HistoryFavorite history = HistoryFavorite::GetInstance();
    // Toggles on the stored state and not on the colour of the label. A failed save is logged and
    // the rest goes on, and Setup then shows what the favourites really hold.
    const bool like = !history.IsFavorite(vid);
    if (!history.SetFavorite(vid, like)) Util::LogWarning("play mode: cannot save the favourites");
    // The favourite list shows recorded videos: a liked video without a record gets one.
    if (like && !VideoNotesData::Exist(vid)) {
        // Built from the stored values of the chosen video. Removing the like later leaves this
        // record in place, so results are not lost with it.
        VideoNotesData record = VideoNotesData::LoadAsEJSave();
        if (!record.Save()) Util::LogWarning("play mode: cannot save the record of " + vid);
    }
    // Comes after the record is saved, because the refreshed list needs it to show the video. The
    // callback may be empty.
    if (updateFabTab) updateFabTab();
    Setup();
}

void PlayModePanel::OnWebLink() {
    // Setup hides this button for a video found in VideoLibrary, so the id used here is meant for
    // the video service.
    engine::Application::OpenURL(YoutubeUrl::GetVideoURL(EJSaveData::GetString(SaveKey::vid)));
}

void PlayModePanel::OnReset() {
    // The answer may come after the panel is gone. The reset itself needs only the save store and
    // is still done; just the refresh is skipped.
    Ref<PlayModePanel> self(this);
    MessagePanel::CreateYesNo(
        Util::JpEn("リセット", "Reset"),
        Util::JpEn("自動生成された譜面データと\nハイスコア記録を消しますか？",
                   "Are you sure you want to delete\nAuto generated Beat and your high score record?"),
        Util::JpEn("リセット", "Delete"),
        [self] {
            // The id is read when the player confirms, not when the question is opened. Setup runs
            // even after a failed reset, so the display follows what is stored.
            if (!VideoNotesData::Reset(EJSaveData::GetString(SaveKey::vid)))
                Util::LogWarning("play mode: cannot reset the record");
            if (self) self->Setup();
        },
        Util::JpEn("キャンセル", "Cancel"), nullptr);
}

}  // namespace korvane
