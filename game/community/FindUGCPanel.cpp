/*
 * Lists the community beats of the stored video in tabs and starts a play with the chosen one.
 * OnEnable and the tab buttons go through OnTab, which checks the network unless the catalog is
 * local, to OpenTab, which marks the tab, empties the list and searches. Search answers from the
 * static cache or asks the catalog behind a mask, and BuildList makes the entries. A tapped entry
 * goes to PlayBeat, which downloads and checks the sheet, stores the selection and loads the play
 * scene.
 */
#include "game/community/FindUGCPanel.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/community/BeatNode.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/services/DialogStack.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/Util.h"
#include "game/session/PlayGameScene.h"
#include "game/session/PlaySetup.h"

namespace korvane {

namespace {

// The data folder the statics were filled for: tests run several installs in one process, and a
// list cached for one must not show in another.
std::string& StaticsDataPath() {
    static std::string path;
    return path;
}

// Has to run before the statics are read. The remembered folder starts out empty, so the first
// activation normally resets them too.
void ForgetOtherInstall() {
    if (StaticsDataPath() == Application::persistentDataPath()) return;
    FindUGCPanel::ResetStatics();
    StaticsDataPath() = Application::persistentDataPath();
}

PFBeat* Catalog() { return PFUser::I ? PFUser::I->pfBeat : nullptr; }

// The embedded catalog server runs on this computer and needs no internet.
bool CatalogIsLocal() { return PFUser::I && PFUser::I->playFab().options().localServer != nullptr; }

std::string CreatorIdOf(const playfab::CatalogItem& item) { return item.CreatorEntity.Id; }

}  // namespace

void FindUGCPanel::Register() {
    Layouts::RegisterComponent<FindUGCPanel>("FindUGCPanel")
        .Action("OnTabHot", &FindUGCPanel::OnTabHot)
        .Action("OnTabNew", &FindUGCPanel::OnTabNew)
        .Action("OnTabHard", &FindUGCPanel::OnTabHard)
        .Action("OnTabBest", &FindUGCPanel::OnTabBest)
        .Action("OnBack", &FindUGCPanel::OnBack);
}

void FindUGCPanel::ResetStatics() {
    lastTab = Tab::Hot;
    lastVid.reset();
    for (auto& items : lastResultItems) items.reset();
}

void FindUGCPanel::Awake() {
    bHot = FindChild<Button>("bHot");
    bNew = FindChild<Button>("bNew");
    bHard = FindChild<Button>("bHard");
    bBest = FindChild<Button>("bBest");
    bBack = FindChild<Button>("bBack");
    content = FindChild<RectTransform>("content");
    textEmpty = FindChild<Text>("textEmpty");
    // The scroll view two levels above the list (list, viewport, scroll view).
    Transform* viewport = content->parent();
    Transform* scrollView = viewport ? viewport->parent() : nullptr;
    scrollRect = scrollView ? scrollView->gameObject()->GetComponent<ScrollRect>() : nullptr;
    // Failing here lets SetupTabs use scrollRect without a null check.
    if (!scrollRect) throw LayoutError(layoutName(), "no scroll view two levels above \"content\"");
}

// A search still under way finds its panel gone and returns before removing the mask, so the mask
// has to be taken down here.
void FindUGCPanel::OnDestroy() { mask_.Remove(); }

FindUGCPanel* FindUGCPanel::Show(Transform* parent, std::function<void()> onBack) {
    if (!parent) {
        GameObject* canvas = GameObject::Find(DialogStack::canvasName);
        if (!canvas) {
            Util::LogError("FindUGCPanel: the scene has no Canvas");
            return nullptr;
        }
        parent = canvas->transform();
    }
    GameObject* made = Layouts::Instantiate(layout, parent);
    auto* panel = made->GetComponent<FindUGCPanel>();
    panel->onBack = std::move(onBack);
    return panel;
}

// Each activation opens a tab: the last one, or New for a video seen for the first time.
void FindUGCPanel::OnEnable() {
    ForgetOtherInstall();
    const std::string vid = EJSaveData::GetString(SaveKey::vid, "");
    // lastVid is empty until a search has answered, and an empty optional differs from every
    // string, so the first activation opens New even when no video is stored.
    if (vid != lastVid) lastTab = Tab::New;
    OnTab(lastTab);
}

void FindUGCPanel::OnBack() {
    if (mask_.shown()) return;
    gameObject()->SetActive(false);
    // Calls a copy, so the callback may replace onBack or destroy the panel while it runs.
    if (std::function<void()> back = onBack) back();
}

void FindUGCPanel::OnTab(Tab tab) {
    // While a search holds the mask, further tab requests are dropped, not queued.
    if (mask_.shown()) return;
    if (CatalogIsLocal()) {
        OpenTab(tab);
        return;
    }
    // The network check may answer after the panel was destroyed or hidden; the Ref and the active
    // test then drop the request.
    Ref<FindUGCPanel> self(this);
    NetErrorPanel::CheckNet([self, tab] {
        if (self && self->gameObject()->activeInHierarchy()) self->OpenTab(tab);
    });
}

Button* FindUGCPanel::TabButton(Tab tab) const {
    switch (tab) {
        case Tab::Hot: return bHot;
        case Tab::New: return bNew;
        case Tab::Hard: return bHard;
        case Tab::Best: return bBest;
        // Total is the number of tabs and has no button.
        case Tab::Total: break;
    }
    return nullptr;
}

void FindUGCPanel::OpenTab(Tab tab) {
    SetupTabs(tab);
    ClearList();
    Search(tab);
}

void FindUGCPanel::SetupTabs(Tab tab) {
    scrollRect->StopMovement();
    scrollRect->SetNormalizedPosition(Vector2(0, 0));
    const Vector2 at = content->anchoredPosition();
    // Only the vertical offset returns to 0; the horizontal one is kept.
    content->SetAnchoredPosition(Vector2(at.x, 0));
    for (size_t i = 0; i < kTabs; ++i) {
        const Tab each = static_cast<Tab>(i);
        if (auto* image = TabButton(each)->gameObject()->GetComponent<Image>())
            image->color = each == tab ? kTabPressedColor : kTabColor;
    }
    // Set before the search starts, because the search's callback compares its own tab with
    // lastTab.
    lastTab = tab;
}

void FindUGCPanel::ClearList() {
    textEmpty->gameObject()->SetActive(false);
    // Walks a copy, so changes to the child list during the loop cannot disturb it.
    for (Transform* child : std::vector<Transform*>(content->children())) {
        child->gameObject()->SetActive(false);  // gone from the list at once; destroyed at the frame's end
        Destroy(child->gameObject());
    }
}

// Entries waiting for destruction do not count: 50 results of which 3 are disliked give 47.
int FindUGCPanel::entryCount() const {
    int count = 0;
    for (Transform* child : content->children())
        if (child->gameObject()->activeSelf() && !child->gameObject()->destroyRequested()) ++count;
    return count;
}

void FindUGCPanel::Search(Tab tab) {
    const std::string vid = EJSaveData::GetString(SaveKey::vid, "");
    const auto slot = static_cast<size_t>(tab);
    // An answered search without results is cached as an empty list, which still counts as a hit
    // and is not asked again.
    if (vid == lastVid && lastResultItems[slot]) {
        BuildList(*lastResultItems[slot]);
        return;
    }
    // All slots belong to one video, so a change of video empties the other tabs as well, or they
    // would show the former video's beats.
    if (vid != lastVid)
        for (auto& items : lastResultItems) items.reset();
    PFBeat* catalog = Catalog();
    if (!catalog) {
        Util::LogError("FindUGCPanel: no player account, so no community beats");
        return;
    }
    mask_.Show();
    Ref<FindUGCPanel> self(this);
    // The tab's number is passed on as a PFBeat::Search value, so the two enums have to keep
    // matching numbers.
    catalog->SearchItems(
        static_cast<PFBeat::Search>(tab), vid,
        [self, vid, slot, catalog] {
            // The answer is cached under the video that was asked for, and before the panel is
            // tested, so it is kept even if the panel has gone meanwhile.
            lastVid = vid;
            lastResultItems[slot] = catalog->searchResult.Items;
            if (!self) return;
            self->mask_.Remove();
            // Another tab may have become current since the request; the result then stays in the
            // cache and the visible list is left alone.
            if (static_cast<size_t>(lastTab) == slot) self->BuildList(*lastResultItems[slot]);
        },
        kSearchCount);
}

void FindUGCPanel::BuildList(const std::vector<playfab::CatalogItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const playfab::CatalogItem& item = items[i];
        // Each entry's callback holds its own copy of the item, because the cached vector can be
        // replaced or reset while the entry exists.
        BeatNode::Create(content, static_cast<int>(i), item,
                         [item](const PFBeat::BeatDisplayProps&) { PlayBeat(item); });
    }
    // Counts the entries, not the items, so the text also appears when every result was disliked.
    textEmpty->gameObject()->SetActive(entryCount() == 0);
}

void FindUGCPanel::PlayBeat(const playfab::CatalogItem& item) {
    PFBeat* catalog = Catalog();
    if (!catalog) {
        Util::LogError("FindUGCPanel::PlayBeat: no player account");
        return;
    }
    const PFBeat::BeatDisplayProps props = PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties);
    // Shared, so the handle outlives this function and the download's callback can remove the mask
    // shown here.
    auto mask = std::make_shared<MaskHandle>();
    mask->Show();
    catalog->Download(item, [item, props, mask](const std::string& text) {
        // A text without a single playable record cannot be mended by downloading it again.
        const auto notes = VideoNotesData::GetNotesFromCSV(text);
        if (!notes || notes->empty()) {
            mask->Remove();
            Util::LogError("Download Beat Error: item " + item.Id + " holds no playable beat sheet");
            MessagePanel::CreateOneAction("Download Beat Error",
                                          Util::JpEn("この譜面は再生できません。", "This beat cannot be played."),
                                          Util::JpEn("閉じる", "Close"), nullptr);
            return;
        }
        // The choice is stored only once the sheet has proved playable, so an unplayable download
        // leaves the previous choice as it was.
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::UGCBeat));
        EJSaveData::SetInt(SaveKey::autoPlay, 0);
        EJSaveData::SetString(SaveKey::ugcBeatId, item.Id);
        EJSaveData::SetString(SaveKey::ugcBeatTitle, BeatNode::TitleOf(item));
        EJSaveData::SetString(SaveKey::ugcBeatCSV, text);
        EJSaveData::SetString(SaveKey::ugcCreatorId, CreatorIdOf(item));
        EJSaveData::SetString(SaveKey::ugcCreatorName, props.creator);
        (void)BeatFavDis::GetInstance().AddHistory(item.Id);  // saves the store, logging a failure
        mask->Remove();

        // A community beat always plays at level Normal with direct tapping.
        PlaySelection selection;
        selection.vid = EJSaveData::GetString(SaveKey::vid, "");
        selection.title = EJSaveData::GetString(SaveKey::vTitle, "");
        selection.sec = EJSaveData::GetFloat(SaveKey::vSec, 0);
        selection.mode = Game::Mode::UGCBeat;
        selection.level = Game::Level::Normal;
        selection.directTap = true;
        // The session is written before the play scene is loaded.
        const PlaySetup::Result started = PlaySetup::WriteSession(selection);
        if (!started.ok) Util::LogError("FindUGCPanel::PlayBeat: " + started.error);
        PlayGameScene::Load();
    });
}

}  // namespace korvane
