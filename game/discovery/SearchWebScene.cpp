#include "game/discovery/SearchWebScene.h"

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
#include "game/services/NetErrorPanel.h"
#include "game/services/SettingsPanel.h"
#include "game/services/SoundManager.h"
#include "game/services/Util.h"
#include "game/session/GameBehaviour.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

using engine::Application;
using engine::SceneManager;

void SearchWebScene::Load(bool showPlayModePanel, Game::Mode mode) {
    showPanel = mode;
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
    Layouts::RegisterComponent<SearchWebScene>(std::string(sceneName))
        .Action("OnSearchWeb", static_cast<void (SearchWebScene::*)()>(&SearchWebScene::OnSearchWeb))
        .Action("OnResumeEdit", &SearchWebScene::OnResumeEdit)
        .Action("OnUserName", &SearchWebScene::OnUserName)
        .Action("OnSettings", &SearchWebScene::OnSettings)
        .Action("OnBack", &SearchWebScene::OnBack)
        .TextAction("OnSearch", static_cast<void (SearchWebScene::*)(const std::string&)>(&SearchWebScene::OnSearch));
}

void SearchWebScene::Awake() {
    instance_ = this;
    Application::SetTargetFrameRate(hubFrameRate);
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
    scrollNodePanel->searchWebScene = this;
    scrollNodePanel->playModePanel = playModePanel;
    bUserName->gameObject()->SetActive(false);
    userName->text.clear();
}

void SearchWebScene::Start() {
    if (EJSaveData::GetInt(SaveKey::exp) >= UnlockUGC && seams.createAccount) {
        Ref<SearchWebScene> self(this);
        signUp = seams.createAccount([self] {
            if (!self) return;
            self->userName->text = seams.playerName ? seams.playerName() : "";
            self->bUserName->gameObject()->SetActive(true);
        });
        if (signUp) {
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
        if (mode >= static_cast<int>(Game::Mode::EditPlay) && mode <= static_cast<int>(Game::Mode::EditStep))
            playModePanel->OnCreate();
        else if (showPanel == Game::Mode::UGCBeat) playModePanel->OnFindUGC();
    }
}

void SearchWebScene::Update() {
    const bool editing = VideoNotesData::IsThereEditData();
    if (bResumeEdit->gameObject()->activeSelf() != editing) bResumeEdit->gameObject()->SetActive(editing);
    searchWord = inputField->text();
}

void SearchWebScene::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void SearchWebScene::ShowPlayMode() {
    playModePanel->InitAndActivate([panel = Ref<ScrollNodePanel>(scrollNodePanel)] {
        if (panel) panel->UpdateZaviRiziTab();
    });
}

void SearchWebScene::ShowPlayModeWithFavTab() {
    ShowPlayMode();
    scrollNodePanel->ShowFavTab();
}

void SearchWebScene::OnResumeEdit() {
    const VideoNotesData edit = VideoNotesData::LoadEdit();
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
    lastKeywordWeb = searchword;
    if (ChooseTypedVideo(searchword)) return;
    Ref<SearchWebScene> self(this);
    NetErrorPanel::CheckNet([self, searchword] {
        if (!self) return;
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

bool SearchWebScene::ChooseTypedVideo(const std::string& word) {
    const std::string text(engine::TextUtil::Trim(word));
    std::optional<std::string> id;
    if (VideoLibrary::IsVideoID(text)) id = text;
    else if (text.find("://") != std::string::npos || text.find(YoutubeUrl::MainHost()) != std::string::npos)
        id = YoutubeUrl::GetVideoID(text);
    if (!id || !VideoLibrary::IsVideoID(*id)) return false;
    const VideoNotesData record = VideoNotesData::LoadOrNew(*id);
    EJSaveData::SetString(SaveKey::vid, *id);
    EJSaveData::SetString(SaveKey::vTitle, record.title.empty() ? *id : record.title);
    EJSaveData::SetFloat(SaveKey::vSec, record.sec);
    EJSaveData::SetString(SaveKey::ugcBeatId, "");
    HistoryFavorite history = HistoryFavorite::GetInstance();
    (void)history.SetFavorite(*id, true);
    (void)history.AddHistory(*id);
    ShowPlayModeWithFavTab();
    return true;
}

void SearchWebScene::SetBackground(bool background) {
    if (background == _isBackground) return;
    _isBackground = background;
    if (background) (void)EJSaveData::Save();
}

void SearchWebScene::OnApplicationPause(bool paused) { SetBackground(paused); }

void SearchWebScene::OnApplicationFocus(bool focused) { SetBackground(!focused); }

}  // namespace korvane
