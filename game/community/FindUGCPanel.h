#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/community/MaskHandle.h"
#include "game/platform/PlayFabModels.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace korvane {

// The community beats of the selected video (layout "FindUGCPanel"), in four tabs: Hot (few ratings,
// best first), New, Hard and Best (many ratings, best first). Each activation opens the tab shown
// last, or New for a video seen for the first time. The results of one video are cached per tab for
// the run, so going back and forth between the hub and a play asks the catalog nothing again.
class FindUGCPanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "FindUGCPanel";
    static constexpr int kSearchCount = 50;
    static constexpr Color kTabColor{0, 0, 1, 0.2f};
    static constexpr Color kTabPressedColor{0, 0, 0, 1};

    enum class Tab { Hot = 0, New = 1, Hard = 2, Best = 3, Total = 4 };
    static constexpr size_t kTabs = static_cast<size_t>(Tab::Total);

    Button* bHot = nullptr;
    Button* bNew = nullptr;
    Button* bHard = nullptr;
    Button* bBest = nullptr;
    Button* bBack = nullptr;
    RectTransform* content = nullptr;
    // Said over an empty list once its search has answered.
    Text* textEmpty = nullptr;
    ScrollRect* scrollRect = nullptr;
    // Called after the back button hid the panel (the play-mode panel shows itself again).
    std::function<void()> onBack;

    static inline Tab lastTab = Tab::Hot;
    static inline std::optional<std::string> lastVid;
    static inline std::array<std::optional<std::vector<playfab::CatalogItem>>, kTabs> lastResultItems;

    static void Register();
    // Builds the panel on `parent` (null: the scene's "Canvas"); it opens a tab at once. Hiding it
    // (bBack) and activating it again opens a tab again.
    static FindUGCPanel* Show(Transform* parent, std::function<void()> onBack = nullptr);
    // Downloads the item's beat sheet and starts the play scene with it in mode UGCBeat. The selected
    // video ("vid", "vTitle", "vSec") must be the item's.
    static void PlayBeat(const playfab::CatalogItem& item);
    // Forgets the cached lists and the last tab (another install's data folder).
    static void ResetStatics();

    void OnTabHot() { OnTab(Tab::Hot); }
    void OnTabNew() { OnTab(Tab::New); }
    void OnTabHard() { OnTab(Tab::Hard); }
    void OnTabBest() { OnTab(Tab::Best); }
    void OnBack();
    void OnTab(Tab tab);
    // The entries of the current list, in order.
    int entryCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OpenTab(Tab tab);
    void SetupTabs(Tab tab);
    void ClearList();
    void Search(Tab tab);
    void BuildList(const std::vector<playfab::CatalogItem>& items);
    Button* TabButton(Tab tab) const;

    MaskHandle mask_;
};

}  // namespace korvane
