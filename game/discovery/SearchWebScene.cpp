/*
 * Runs the hub screen: it opens the list and the play-mode panel, takes searches, and turns a
 * typed address or a video file into the chosen video. Load leaves its request in static members,
 * which outlast the scene change and are read by the next hub's Start. Awake finds and wires the
 * widgets, and Start then opens the list. A video is chosen by writing its id, title and length to
 * EJSaveData before the play-mode panel is shown. Video files pass through a queue that one
 * coroutine empties, with the copying done on another thread.
 */
#include "game/discovery/SearchWebScene.h"

#include <chrono>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebView.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/SettingsPanel.h"
#include "game/services/SoundManager.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"
#include "game/session/GameBehaviour.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

using engine::Application;
using engine::SceneManager;

void SearchWebScene::Load(bool showPlayModePanel, Game::Mode mode) {
    showPanel = mode;
    // The request is stored before any way out is taken, so an exit handler finds it set as well.
    // Coming back to the VezaZivi tab shows the list without the panel over it.
    showPlayMode = showPlayModePanel && ScrollNodePanel::lastTab != ScrollNodePanel::Tab::VezaZivi;
    // A run that plays without the hub (`korvane play`) ends its own way.
    if (exitWithoutHub_) {
        exitWithoutHub_(mode);
        return;
    }
    if (SceneManager::IsRegistered(sceneName)) {
        SceneManager::LoadScene(std::string(sceneName));
        return;
    }
    Application::Quit();
}

void SearchWebScene::SetExitWithoutHub(std::function<void(Game::Mode)> handler) {
    exitWithoutHub_ = std::move(handler);
}

void SearchWebScene::Register() {
    // Binds the action names used by the layout to methods. OnSearch and OnSearchWeb are
    // overloaded, so the casts pick which version each name calls.
    Layouts::RegisterComponent<SearchWebScene>(std::string(sceneName))
        .Action("OnSearchWeb", static_cast<void (SearchWebScene::*)()>(&SearchWebScene::OnSearchWeb))
        .Action("OnResumeEdit", &SearchWebScene::OnResumeEdit)
        .Action("OnUserName", &SearchWebScene::OnUserName)
        .Action("OnSettings", &SearchWebScene::OnSettings)
        .Action("OnBack", &SearchWebScene::OnBack)
        .Action("OnOpenVideoFile", &SearchWebScene::OnOpenVideoFile)
        .TextAction("OnSearch", static_cast<void (SearchWebScene::*)(const std::string&)>(&SearchWebScene::OnSearch));
}

void SearchWebScene::Awake() {
    instance_ = this;
    Application::SetTargetFrameRate(hubFrameRate);
    // The hub may be entered from a paused or slowed play, so the pause and the time scale are
    // both put back to normal.
    GameBehaviour::SetPause(false, 1);
    Time::SetTimeScale(1);
    if (!SoundManager::I) SoundManager::Create();
    searchWebView = FindChild<SearchWebView>("SearchWebView");
    scrollNodePanel = FindChild<ScrollNodePanel>("ScrollNodePanel");
    playModePanel = FindChild<PlayModePanel>("PlayModePanel");
    inputField = FindChild<InputField>("inputField");
    bSearch = FindChild<Button>("bSearch");
    bResumeEdit = FindChild<Button>("bResumeEdit");
    bUserName = FindChild<Button>("bUserName");
    userName = FindChild<Text>("userName");
    totalPts = FindChild<Text>("totalPts");
    bDebugLogJson = FindOptional<Button>("bDebugLogJson");
    // Rows open the play-mode panel through this pointer; ScrollNodePanel::ShowPlayMode does
    // nothing while it is null.
    scrollNodePanel->searchWebScene = this;
    scrollNodePanel->playModePanel = playModePanel;
    fileChooser = makeFileChooser ? makeFileChooser() : VideoFileChooser::Create();
    // Has to be known before Start calls Open, because laying out the Local tab reads it to show
    // or hide the file button.
    scrollNodePanel->canOpenFiles = fileChooser != nullptr;
    // The name stays hidden until the account callback in Start fills it in.
    bUserName->gameObject()->SetActive(false);
    userName->text.clear();
}

void SearchWebScene::Start() {
    // With UnlockUGC at 2, a saved value of 1 skips the account step and 2 takes it, provided the
    // seam is set.
    if (EJSaveData::GetInt(SaveKey::exp) >= UnlockUGC && seams.createAccount) {
        Ref<SearchWebScene> self(this);
        // The name may arrive after the hub has been left, hence the Ref. The returned flag is
        // separate from the callback: it decides below which tab opens.
        signUp = seams.createAccount([self] {
            if (!self) return;
            self->userName->text = seams.playerName ? seams.playerName() : "";
            self->bUserName->gameObject()->SetActive(true);
        });
        if (signUp) {
            // A sign-up cancels the play-mode panel that Load asked for and opens the favourite
            // videos. Both values must change before Open and the showPlayMode tests below read
            // them.
            showPlayMode = false;
            ScrollNodePanel::lastTab = ScrollNodePanel::Tab::ZaviRizi;
        }
    }
    scrollNodePanel->Open();
    if (showPlayMode) ShowPlayMode();
    if (Util::IsNotNullWS(lastKeywordWeb)) inputField->SetText(lastKeywordWeb);
    totalPts->text = "Total Pts " + std::to_string(EJSaveData::GetInt(SaveKey::totalPoints));
    if (showPlayMode) {
        const int mode = static_cast<int>(showPanel);
        // The range test relies on the order of the Mode enumerators: whatever stands from
        // EditPlay to EditStep reopens the editor's side of the panel. ShowPlayMode has already
        // run above, so the panel is active by now.
        if (mode >= static_cast<int>(Game::Mode::EditPlay) && mode <= static_cast<int>(Game::Mode::EditStep))
            playModePanel->OnCreate();
        else if (showPanel == Game::Mode::UGCBeat) playModePanel->OnFindUGC();
    }
}

void SearchWebScene::Update() {
    const bool editing = VideoNotesData::IsThereEditData();
    // Compared first, so that SetActive is called only when the state changes and not on every
    // frame.
    if (bResumeEdit->gameObject()->activeSelf() != editing) bResumeEdit->gameObject()->SetActive(editing);
    searchWord = inputField->text();
    // An open chooser depends on this call each frame to make progress.
    if (fileChooser && fileChooser->isOpen()) fileChooser->Pump();
}

void SearchWebScene::OnDestroy() {
    // If another hub's Awake has already registered itself, its pointer must not be cleared by the
    // old one.
    if (instance_ == this) instance_ = nullptr;
    fileChooser.reset();
    // The future is valid only between the start of a copy and its get, and waiting on one that is
    // not valid is undefined, hence the test.
    if (adding_.valid()) adding_.wait();  // the copy finishes; nothing shows it any more
}

// The callback lets the panel have the favourites listed again; the Ref covers a list destroyed in
// the meantime.
void SearchWebScene::ShowPlayMode() {
    playModePanel->InitAndActivate([panel = Ref<ScrollNodePanel>(scrollNodePanel)] {
        if (panel) panel->UpdateZaviRiziTab();
    });
}

// Used after a video has been made a favourite, so that the list behind the panel already contains
// it.
void SearchWebScene::ShowPlayModeWithFavTab() {
    ShowPlayMode();
    scrollNodePanel->ShowFavTab();
}

void SearchWebScene::OnResumeEdit() {
    const VideoNotesData edit = VideoNotesData::LoadEdit();
    // Without a video id there is nothing to resume, and the current choice in EJSaveData stays as
    // it was.
    if (edit.vid.empty()) return;
    EJSaveData::SetString(SaveKey::vid, edit.vid);
    EJSaveData::SetString(SaveKey::vTitle, edit.title);
    EJSaveData::SetFloat(SaveKey::vSec, edit.sec);
    ShowPlayMode();
    playModePanel->OnCreate();
}

void SearchWebScene::OnUserName() {
    if (seams.openSettings) seams.openSettings();
    else SettingsPanel::Create();
}

void SearchWebScene::OnSettings() { OnUserName(); }

void SearchWebScene::OnBack() {
    // When no title scene is registered the button does nothing.
    if (SceneManager::IsRegistered(titleScene)) SceneManager::LoadScene(std::string(titleScene));
}

void SearchWebScene::OnSearch(const std::string& searchword) {
    if (Util::IsNullWS(searchword)) return;
    OnSearchWeb(searchword);
}

void SearchWebScene::OnSearch() { OnSearch(inputField->text()); }

void SearchWebScene::OnSearchWeb() { OnSearchWeb(inputField->text()); }

void SearchWebScene::OnSearchWeb(const std::string& searchword) {
    if (Util::IsNullWS(searchword)) return;
    // Kept in a static member so that Start can put the word back into the field the next time the
    // hub loads.
    lastKeywordWeb = searchword;
    // Tried before the network check, so a typed id or address also works offline.
    if (ChooseTypedVideo(searchword)) return;
    Ref<SearchWebScene> self(this);
    NetErrorPanel::CheckNet([self, searchword] {
        if (!self) return;
        // The two callbacks are the two ways back from the web view: a video was chosen there, or
        // a list of results came and fills the Search tab.
        self->searchWebView->OpenSearchWebView(
            searchword,
            [self] {
                if (self) self->ShowPlayModeWithFavTab();
            },
            [self](const VideoConfigList& vcl) {
                if (self) self->scrollNodePanel->OnSearchResultVideoConfigList(vcl);
            });
    });
}

// Returns true when the word named a video and has been dealt with. A bare id is taken as it
// stands; text with "://" or the YouTube host goes through the address parser; other text, such as
// "cat songs", returns false and becomes a web search.
bool SearchWebScene::ChooseTypedVideo(const std::string& word) {
    const std::string text(engine::TextUtil::Trim(word));
    std::optional<std::string> id;
    if (VideoLibrary::IsVideoID(text)) id = text;
    else if (text.find("://") != std::string::npos || text.find(YoutubeUrl::MainHost()) != std::string::npos)
        id = YoutubeUrl::GetVideoID(text);
    // Covers both a word that gave no id and an address whose extracted part is not a video id.
    if (!id || !VideoLibrary::IsVideoID(*id)) return false;
    const VideoNotesData record = VideoNotesData::LoadOrNew(*id);
    EJSaveData::SetString(SaveKey::vid, *id);
    // A video without a titled record is shown under its id, the same fallback the Local tab uses.
    EJSaveData::SetString(SaveKey::vTitle, record.title.empty() ? *id : record.title);
    EJSaveData::SetFloat(SaveKey::vSec, record.sec);
    // Replaces the beat id left by an earlier choice, so that it is not carried over to this
    // video.
    EJSaveData::SetString(SaveKey::ugcBeatId, "");
    // The favourite has to be stored before the tab is shown below, since that fill reads the
    // stored favourites.
    HistoryFavorite history = HistoryFavorite::GetInstance();
    (void)history.SetFavorite(*id, true);
    (void)history.AddHistory(*id);
    ShowPlayModeWithFavTab();
    return true;
}

void SearchWebScene::OnFileDropped(const std::string& path) { OpenVideoFile(path); }

void SearchWebScene::OnOpenVideoFile() {
    if (!fileChooser) return;
    const VideoFileChooser::Labels labels{Util::JpEn("動画ファイルを開く", "Open a video file"),
                                          Util::JpEn("開く", "Open"), Util::JpEn("キャンセル", "Cancel"),
                                          Util::JpEn("動画 (.mp4, .webm, .mkv)", "Videos (.mp4, .webm, .mkv)"),
                                          Util::JpEn("すべてのファイル", "All files")};
    Ref<SearchWebScene> self(this);
    // The chooser may answer after the hub is gone, so the path is passed on only while the Ref
    // holds.
    fileChooser->Open(labels, [self](const std::string& path) {
        if (self) self->OpenVideoFile(path);
    });
}

// Only one coroutine runs at a time, because adding_ holds a single copy. A file that comes during
// a copy is just queued, and the running loop picks it up after the current one.
void SearchWebScene::OpenVideoFile(const std::string& path) {
    filesToAdd_.push_back(path);
    if (addingFiles_) return;
    addingFiles_ = true;
    StartCoroutine(AddVideoFiles());
}

Coroutine SearchWebScene::AddVideoFiles() {
    Ref<WaitMaskPanel> mask(WaitMaskPanel::Create(0));
    while (!filesToAdd_.empty()) {
        // Copied out, since pop_front destroys the element and the path is still needed by the
        // thread and the messages.
        const std::string path = filesToAdd_.front();
        filesToAdd_.pop_front();
        // Probing and copying a video takes longer than a frame.
        adding_ = std::async(std::launch::async, [path] { return VideoLibrary::Add(path); });
        // A zero timeout only asks whether the result is there, so frames go on while the file is
        // copied.
        co_await WaitUntil([this] { return adding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        // get leaves the future invalid, which is how OnDestroy knows that no copy is pending.
        const VideoLibrary::Addition added = adding_.get();
        if (added.id) ChooseAddedVideo(path, added);
        else ShowRefusal(path, added);
    }
    if (mask) Object::Destroy(mask->gameObject());
    // Nothing suspends between the last look at the queue and this line, so no file can slip in
    // unseen; the next one starts a new coroutine.
    addingFiles_ = false;
}

void SearchWebScene::ChooseAddedVideo(const std::string& path, const VideoLibrary::Addition& added) {
    const std::string& id = *added.id;
    // The same file added again is the video played before: its record's title stays. A new one is
    // recorded at once with its file's name and length, which the Local tab lists it under.
    VideoNotesData record = VideoNotesData::LoadOrNew(id);
    // An empty title means the video has no usable record yet. A file named song.mp4 is then
    // recorded as "song".
    if (record.title.empty()) {
        record.vid = id;
        record.title = std::filesystem::path(path).stem().string();
        record.sec = static_cast<float>(added.lengthSec);
        record.description = "-";
        // A failed save is only logged: the video is in the library and can still be played now.
        if (!record.Save()) Util::LogWarning("hub: cannot save the record of the added video " + id);
    }
    EJSaveData::SetString(SaveKey::vid, id);
    EJSaveData::SetString(SaveKey::vTitle, record.title);
    EJSaveData::SetFloat(SaveKey::vSec, static_cast<float>(added.lengthSec));
    EJSaveData::SetString(SaveKey::ugcBeatId, "");
    // Comes after the record is saved, because the Local tab takes its titles and lengths from the
    // records.
    scrollNodePanel->UpdateLocalTab();
    ShowPlayMode();
}

// Names the file with its extension, unlike the titles. Refusals other than the two named cases
// share the "not a video" text, so head and message are set on every path.
void SearchWebScene::ShowRefusal(const std::string& path, const VideoLibrary::Addition& refused) {
    Util::LogWarning("hub: the dropped file is refused: " + refused.error);
    const std::string name = std::filesystem::path(path).filename().string();
    std::string head, message;
    switch (refused.refusal) {
        case VideoLibrary::Refusal::Unreadable:
            head = Util::JpEn("ファイルを読めません", "Cannot read the file");
            message = Util::JpEn(
                "「" + name + "」を読み込めません。\nファイルがあるか、読み取りが許されているか確かめてください。",
                "\"" + name + "\" cannot be read.\nCheck that it is still there and that you may read it.");
            break;
        case VideoLibrary::Refusal::NotCopied:
            head = Util::JpEn("動画を追加できません", "Cannot add the video");
            message = Util::JpEn(
                "動画をこの PC のゲーム用フォルダにコピーできませんでした。\nディスクの空きを確かめてください。",
                "The video could not be copied into the game's folder on this computer.\nCheck that "
                "the disk has free space.");
            break;
        default:
            head = Util::JpEn("動画ではありません", "Not a video");
            message = Util::JpEn(
                "「" + name +
                    "」はこのゲームで再生できる動画ではありません。\n.mp4、.webm、.mkv の動画をドロップしてください。",
                "\"" + name + "\" is not a video this game can play.\nDrop an .mp4, .webm or .mkv video.");
            break;
    }
    MessagePanel::CreateOneAction(head, message, "OK", nullptr);
}

void SearchWebScene::SetBackground(bool background) {
    // Losing the focus and being paused can both report the same move to the background. The
    // second report finds the flag already set and stops here, so the data is saved once per move,
    // and not on the way back.
    if (background == _isBackground) return;
    _isBackground = background;
    if (background) (void)EJSaveData::Save();
}

void SearchWebScene::OnApplicationPause(bool paused) { SetBackground(paused); }

void SearchWebScene::OnApplicationFocus(bool focused) { SetBackground(!focused); }

}  // namespace korvane
