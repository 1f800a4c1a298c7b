/*
 * Fills the hub's single scrolling list for the chosen tab and keeps late answers from landing in
 * a list that has moved on. A fill goes through SetupTabs, which marks the tab and resets the
 * scrolling, then ClearList, then VideoNode rows under content. Awake must have found the widgets
 * before Open picks the first tab. The Hot and VezaZivi fills wait in coroutines, so hotFill_,
 * fills_ and lastTab decide whether what they bring is still wanted.
 */
#include "game/discovery/ScrollNodePanel.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/VideoNode.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/RemoteConfigSet.h"
#include "game/platform/VideoLibrary.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"

namespace korvane {

void ScrollNodePanel::Register() { Layouts::RegisterComponent<ScrollNodePanel>("ScrollNodePanel"); }

void ScrollNodePanel::Awake() {
    content = FindChild<RectTransform>("Content");
    scrollRect = FindChild<ScrollRect>("ScrollView");
    tabHot = FindChild<Button>("tabHot");
    tabZaviRizi = FindChild<Button>("tabZaviRizi");
    tabVezaZivi = FindChild<Button>("tabVezaZivi");
    tabLocal = FindChild<Button>("tabLocal");
    offlineLine = FindChild<GameObject>("offlineLine");
    // Hidden until Open finds the game offline; PlaceBottomBars reads this active state to decide
    // whether to reserve room for it.
    offlineLine->SetActive(false);
    bOpenFile = FindChild<Button>("bOpenFile");
    tabHot->onClick.AddListener([this] { OnTabHot(); });
    tabZaviRizi->onClick.AddListener([this] { OnTabZaviRizi(); });
    tabVezaZivi->onClick.AddListener([this] { OnTabVezaZivi(); });
    tabLocal->onClick.AddListener([this] { OnTabLocal(); });
}

void ScrollNodePanel::Open() {
    loadedAt_ = engine::Time::timeSinceLevelLoad();
    const HubSeams& seams = SearchWebScene::seams;
    tabVezaZivi->gameObject()->SetActive(seams.accountExists && seams.accountExists());
    // The remote hot list is read once the run's remote configuration has come (fetched, cached or
    // shipped); the Hot tab waits for it.
    if (seams.remoteConfig) {
        // The configuration may come after the panel is destroyed, so the callback holds a Ref and
        // tests it before writing.
        Ref<ScrollNodePanel> self(this);
        seams.remoteConfig([self](const RemoteConfigSet& config) {
            if (!self) return;
            const auto text = config.GetJsonText(Util::IsJapanese() ? "HotJp" : "HotEn");
            self->hotListJson_ = text.value_or("");
            // Set even when the configuration has no hot list, because FillHot waits on this flag;
            // RemoteHotList then logs the lack and yields no rows.
            self->configReady_ = true;
        });
    } else {
        // With no configuration source there is nothing to wait for, and FillHot must not hang on
        // the flag.
        configReady_ = true;
    }
    if (!NetErrorPanel::IsOnline()) {
        // Offline the videos on this computer still play: the hub opens on them.
        offlineLine->SetActive(true);
        // Keeping lastTab here means the next online opening returns to the tab the player had
        // chosen.
        SetupTabs(Tab::Local, true);
        ClearList();
        FillLocal();
        return;
    }
    // shownTab_ is still Total on a fresh panel, so ShownAgain lets these handlers through. Hot
    // starts its fill directly, as the connection was tested just above. After a search lastTab is
    // Search, which marks no button and fills nothing.
    switch (lastTab) {
        case Tab::Hot: hotFill_ = StartCoroutine(FillHot()); break;
        case Tab::ZaviRizi: OnTabZaviRizi(); break;
        case Tab::VezaZivi: OnTabVezaZivi(); break;
        case Tab::Local: OnTabLocal(); break;
        default: SetupTabs(Tab::Search); break;
    }
}

// True when a press should be ignored: the tab is already on screen and the refill window has
// passed. If Open ran at 0.50 s, a press on the shown tab at 0.55 s refills it, while one at 3 s
// does nothing. A press on a different tab always gets through.
bool ScrollNodePanel::ShownAgain(Tab tab) const {
    return shownTab_ == tab && engine::Time::timeSinceLevelLoad() - loadedAt_ > refillWindowSec;
}

// Every fill calls this first. Tab::Search has no button, so choosing it draws all four tabs as
// not chosen.
void ScrollNodePanel::SetupTabs(Tab tabId, bool keepLastTab) {
    scrollRect->StopMovement();
    scrollRect->SetVerticalNormalizedPosition(1);
    const std::pair<Tab, Button*> tabs[] = {
        {Tab::Hot, tabHot}, {Tab::ZaviRizi, tabZaviRizi}, {Tab::VezaZivi, tabVezaZivi}, {Tab::Local, tabLocal}};
    for (const auto& [tab, button] : tabs) {
        const bool chosen = tab == tabId;
        if (auto* image = button->GetComponent<Image>())
            image->color = chosen ? Color(0, 0, 0, 1.0f) : Color(0, 0, 1, 0.2f);
        if (auto* label = button->FindChild<Text>("Label"))
            label->color = chosen ? Color(0, 0.784f, 0.941f, 1) : Color(0.62f, 0.7f, 0.9f, 1);
    }
    content->SetAnchoredPosition({content->anchoredPosition().x, 0});
    // Must be set before PlaceBottomBars, which shows the file button only while this is Local.
    shownTab_ = tabId;
    if (!keepLastTab) lastTab = tabId;
    PlaceBottomBars();
}

void ScrollNodePanel::PlaceBottomBars() {
    constexpr float gap = 8;
    float bottom = 0;
    if (offlineLine->activeSelf()) bottom += offlineLine->GetComponent<RectTransform>()->rect().height + gap;
    const bool openFile = canOpenFiles && shownTab_ == Tab::Local;
    bOpenFile->gameObject()->SetActive(openFile);
    if (openFile) {
        auto* bar = bOpenFile->GetComponent<RectTransform>();
        bar->SetAnchoredPosition({bar->anchoredPosition().x, bottom});
        bottom += bar->rect().height + gap;
    }
    auto* list = scrollRect->GetComponent<RectTransform>();
    list->SetOffsetMin({list->offsetMin().x, bottom});
}

void ScrollNodePanel::ClearList() {
    // Raising the count makes the delayed rows of an earlier VezaZivi fill fail their stillListed
    // test.
    ++fills_;
    for (int i = static_cast<int>(content->childCount()) - 1; i >= 0; --i) {
        GameObject* row = content->GetChild(i)->gameObject();
        row->SetActive(false);  // out of the layout now, gone at the end of the frame
        Object::Destroy(row);
    }
}

std::vector<VideoNode*> ScrollNodePanel::Nodes() const {
    std::vector<VideoNode*> nodes;
    for (int i = 0; i < content->childCount(); ++i) {
        GameObject* row = content->GetChild(i)->gameObject();
        // Rows that ClearList has switched off stay children until the end of the frame, so they
        // are passed over here.
        if (!row->activeSelf()) continue;
        if (auto* node = row->GetComponent<VideoNode>()) nodes.push_back(node);
    }
    return nodes;
}

void ScrollNodePanel::OnTabHot() {
    if (ShownAgain(Tab::Hot)) return;
    Ref<ScrollNodePanel> self(this);
    NetErrorPanel::CheckNet([self] {
        if (!self) return;
        // A second press within the refill window would otherwise leave two Hot fills waiting, and
        // both would add rows.
        if (self->hotFill_) self->StopCoroutine(self->hotFill_);
        self->hotFill_ = self->StartCoroutine(self->FillHot());
    });
}

void ScrollNodePanel::OnTabZaviRizi() {
    if (ShownAgain(Tab::ZaviRizi)) return;
    Ref<ScrollNodePanel> self(this);
    NetErrorPanel::CheckNet([self] {
        if (self) self->FillZaviRizi();
    });
}

void ScrollNodePanel::OnTabVezaZivi() {
    if (ShownAgain(Tab::VezaZivi)) return;
    Ref<ScrollNodePanel> self(this);
    NetErrorPanel::CheckNet([self] {
        if (self) self->FillVezaZivi();
    });
}

void ScrollNodePanel::OnTabLocal() {
    if (ShownAgain(Tab::Local)) return;
    // No network needed: these videos are on this computer.
    FillLocal();
}

// Also reached without a tab press, from Open when offline and from UpdateLocalTab, so it does not
// ask ShownAgain.
void ScrollNodePanel::FillLocal() {
    if (hotFill_) {
        // A Hot fill may still be waiting for the configuration or the login; left running, it
        // would add its rows to this list.
        StopCoroutine(hotFill_);
        hotFill_ = {};
    }
    SetupTabs(Tab::Local, !NetErrorPanel::IsOnline());
    ClearList();
    for (const VideoConfig& vc : LocalVideos()) VideoNode::Create(content, vc, [this] { ShowPlayMode(); });
}

std::vector<VideoConfig> ScrollNodePanel::LocalVideos() {
    std::vector<VideoConfig> videos;
    for (const VideoLibrary::BundledVideo& demo : VideoLibrary::Bundled())
        videos.push_back({demo.id, demo.title, demo.lengthSec, ""});
    std::error_code ec;
    std::vector<std::string> added;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, and only the bundled demos are listed.
    for (const auto& entry : std::filesystem::directory_iterator(VideoLibrary::LibraryFolder(), ec)) {
        const std::string id = entry.path().stem().string();
        if (!entry.is_regular_file(ec) || !VideoLibrary::IsVideoID(id) || !VideoLibrary::Find(id)) continue;
        // Two files with the same stem, such as one id as .mp4 and as .webm, become one row.
        if (std::find(added.begin(), added.end(), id) == added.end()) added.push_back(id);
    }
    // Directory order is unspecified, so sorting by id keeps the rows in the same order from one
    // fill to the next.
    std::sort(added.begin(), added.end());
    for (const std::string& id : added) {
        // A library file whose id is already among the demos is not listed twice; the demo's own
        // title and length win.
        if (VideoConfigList::FindIndex(id, videos) >= 0) continue;
        const VideoNotesData record = VideoNotesData::LoadOrNew(id);
        videos.push_back({id, record.title.empty() ? id : record.title, record.sec, ""});
    }
    return videos;
}

void ScrollNodePanel::UpdateZaviRiziTab() {
    if (lastTab == Tab::ZaviRizi) FillZaviRizi();
}

void ScrollNodePanel::UpdateLocalTab() {
    // Tests shownTab_ rather than lastTab, because offline Local is on screen while lastTab names
    // another tab.
    if (shownTab_ == Tab::Local) FillLocal();
}

void ScrollNodePanel::ShowFavTab() { FillZaviRizi(); }

void ScrollNodePanel::ShowPlayMode() {
    if (searchWebScene) searchWebScene->ShowPlayMode();
}

std::vector<VideoConfig> ScrollNodePanel::RemoteHotList() const {
    if (hotListJson_.empty()) {
        Util::LogWarning("hub: the remote configuration has no hot list");
        return {};
    }
    const auto list = VideoConfigList::LoadFromJson(hotListJson_);
    if (!list || !list->videoConfigs) {
        Util::LogWarning("hub: the remote hot list is no video list");
        return {};
    }
    std::vector<VideoConfig> videos;
    for (const VideoConfig& vc : *list->videoConfigs) {
        // One bad entry is logged and dropped, and the rest keep their order.
        if (VideoLibrary::IsVideoID(vc.vid)) videos.push_back(vc);
        else Util::LogWarning("hub: the remote hot list names no video id: " + vc.vid);
    }
    return videos;
}

// Appends to whatever the list holds, so the caller clears it first. A count above the list's size
// is cut down: 3 asked of 2 videos gives 2 rows, and -1 gives them all.
std::vector<std::string> ScrollNodePanel::OnHotRemoteConfigVideos(int count) {
    std::vector<std::string> listed;
    const std::vector<VideoConfig> videos = RemoteHotList();
    const size_t n = count < 0 ? videos.size() : std::min(videos.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < n; ++i) {
        VideoNode::Create(content, videos[i], [this] { ShowPlayMode(); });
        listed.push_back(videos[i].vid);
    }
    return listed;
}

Coroutine ScrollNodePanel::FillHot() {
    SetupTabs(Tab::Hot);
    ClearList();
    co_await NextFrame();
    co_await WaitUntil([this] { return configReady_; });
    const HubSeams& seams = SearchWebScene::seams;
    // Without an account, or without a beat search, the tab consists of the whole remote list.
    if (!(seams.accountExists && seams.accountExists()) || !seams.searchHotBeats) {
        OnHotRemoteConfigVideos(-1);
        co_return;
    }
    Ref<WaitMaskPanel> mask(WaitMaskPanel::Create(0));
    // Real time is used so that the limit does not depend on the time scale. A login after 4 s
    // goes on at once; without one, the wait ends after 15 s and the remote list stands alone.
    const float waitFrom = engine::Time::realtimeSinceStartup();
    co_await WaitUntil([&seams, waitFrom] {
        return (seams.accountLoggedIn && seams.accountLoggedIn()) ||
               engine::Time::realtimeSinceStartup() - waitFrom >= loginWaitSec;
    });
    if (!(seams.accountLoggedIn && seams.accountLoggedIn())) {
        Util::LogWarning("hub: the account has not logged in; the Hot tab lists the remote list alone");
        if (mask) Object::Destroy(mask->gameObject());
        OnHotRemoteConfigVideos(-1);
        co_return;
    }
    Ref<ScrollNodePanel> self(this);
    // The coroutine ends with this call, so StopCoroutine can no longer hold back the answer. The
    // callback therefore checks for itself that the panel exists and Hot is still the chosen tab,
    // after removing the mask in either case.
    seams.searchHotBeats([self, mask](std::vector<VideoConfig> beats) mutable {
        if (mask) Object::Destroy(mask->gameObject());
        if (!self || lastTab != Tab::Hot) return;
        WaitMaskPanel::Create(1);
        self->OnHotRemoteConfigVideos(hotRemotePicks);
        // Only repeats among the beats are skipped: a beat of a remote pick's video is listed again.
        std::set<std::string> listed;
        for (const VideoConfig& vc : beats) {
            // insert reports false in second for an id already seen, so beats of videos A, B, A
            // give rows A and B.
            if (!VideoLibrary::IsVideoID(vc.vid) || !listed.insert(vc.vid).second) continue;
            VideoNode::Create(self->content, vc, [raw = self.get()] { raw->ShowPlayMode(); });
        }
    });
}

// Refills without asking ShownAgain, so that a changed favourite appears even while this tab is on
// screen.
void ScrollNodePanel::FillZaviRizi() {
    if (hotFill_) {
        StopCoroutine(hotFill_);
        hotFill_ = {};
    }
    SetupTabs(Tab::ZaviRizi);
    ClearList();
    for (const std::string& vid : HistoryFavorite::GetInstance().favorites)
        VideoNode::Create(content, vid, [this] { ShowPlayMode(); });
    WaitMaskPanel::Create(0.5f);
}

void ScrollNodePanel::FillVezaZivi() {
    if (hotFill_) {
        StopCoroutine(hotFill_);
        hotFill_ = {};
    }
    SetupTabs(Tab::VezaZivi);
    ClearList();
    const std::vector<std::string> beats = BeatFavDis::GetInstance().favorites;
    if (!SearchWebScene::seams.addFavoriteBeatRow)
        Util::Log("hub: favourite beats are listed once the community screens exist");
    else if (!beats.empty()) StartCoroutine(FetchFavoriteBeats(beats, fills_));
    WaitMaskPanel::Create(FavoritesMaskSeconds(static_cast<int>(beats.size())));
}

float ScrollNodePanel::FavoritesMaskSeconds(int count) {
    // The mask outlasts the start of the last request until the cap cuts in: 5 beats start between
    // 0 and 0.8 s and are masked for 1.3 s. No beats give 0.3 s, and 9 would give 2.1 s but are
    // held to 2.
    return std::clamp(static_cast<float>(count) * favoriteStepSec + 0.3f, 0.0f, 2.0f);
}

Coroutine ScrollNodePanel::FetchFavoriteBeats(std::vector<std::string> beats, int fill) {
    // The catalog answers a logged-in account only: a hub that opens on this tab waits for its login.
    const HubSeams& seams = SearchWebScene::seams;
    co_await WaitUntil([&seams] { return !seams.accountLoggedIn || seams.accountLoggedIn(); });
    // Another tab (or this one again) may have filled the list since: this fill's rows are not wanted.
    auto stillListed = [self = Ref<ScrollNodePanel>(this), fill] { return self && self->fills_ == fill; };
    for (size_t k = 0; k < beats.size(); ++k) {
        // All delays are set in one pass, each counted from now: beat 0 at 0 s, beat 1 at 0.2 s,
        // beat 4 at 0.8 s. The test runs when a delay ends, and is handed on so that the row's
        // maker can ask again later.
        Util::Delay(this, static_cast<float>(k) * favoriteStepSec, [this, id = beats[k], stillListed] {
            if (stillListed()) SearchWebScene::seams.addFavoriteBeatRow(id, content, stillListed);
        });
    }
}

// Makes Search the lastTab, which also turns away a hot beat answer still on its way. A result
// without a video array leaves the list empty.
void ScrollNodePanel::OnSearchResultVideoConfigList(const VideoConfigList& vcl) {
    SetupTabs(Tab::Search);
    ClearList();
    if (!vcl.videoConfigs) return;
    for (const VideoConfig& vc : *vcl.videoConfigs) VideoNode::Create(content, vc, [this] { ShowPlayMode(); });
}

void ScrollNodePanel::LogJsonOfNodes() {
    VideoConfigList list;
    // The array is optional and must exist before rows are pushed into it; an empty list is then
    // logged as an empty array.
    list.videoConfigs.emplace();
    for (VideoNode* node : Nodes()) list.videoConfigs->push_back(node->GetVideoConfig());
    Util::Log(list.GetJson());
}

}  // namespace korvane
