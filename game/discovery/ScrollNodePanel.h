#pragma once
#include <string>
#include <vector>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/persistence/VideoConfigList.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace korvane {

class PlayModePanel;
class RemoteConfigSet;
class SearchWebScene;
class VideoNode;
class WaitMaskPanel;

// The hub's list and its tabs (element "ScrollNodePanel" of the hub layout): Hot (the remote
// recommended videos, with the community's hot beats once there is an account), ZaviRizi (the
// favourite videos), VezaZivi (the favourite community beats, only with an account) and Local (the
// videos on this computer: the bundled demos and the video library, which play offline). The shown
// tab is kept for the run in `lastTab`; offline the hub opens on Local without changing it.
class ScrollNodePanel : public LayoutBehaviour {
public:
    enum class Tab { Hot = 0, ZaviRizi = 1, VezaZivi = 2, Search = 3, Local = 4, Total = 5 };
    // A tab pressed again is refilled only this soon after the scene loaded.
    static constexpr float refillWindowSec = 0.1f;
    // How long the Hot tab waits for the account's login before it lists the remote list alone.
    static constexpr float loginWaitSec = 15.0f;
    static constexpr int hotRemotePicks = 3;
    static constexpr int hotBeatCount = 50;
    // The liked beats are asked for one after another, this far apart, behind one mask of
    // FavoritesMaskSeconds.
    static constexpr float favoriteStepSec = 0.2f;
    static float FavoritesMaskSeconds(int count);

    SearchWebScene* searchWebScene = nullptr;
    RectTransform* content = nullptr;
    PlayModePanel* playModePanel = nullptr;
    Button* tabHot = nullptr;
    Button* tabZaviRizi = nullptr;
    Button* tabVezaZivi = nullptr;
    Button* tabLocal = nullptr;
    GameObject* offlineLine = nullptr;
    // "Open a video file", shown in the Local tab when the hub has a file chooser.
    Button* bOpenFile = nullptr;
    bool canOpenFiles = false;
    ScrollRect* scrollRect = nullptr;
    static inline Tab lastTab = Tab::Hot;

    static void Register();

    void SetLastTab(Tab tab) { lastTab = tab; }
    // Marks `tabId` and, unless `keepLastTab`, makes it `lastTab`.
    void SetupTabs(Tab tabId, bool keepLastTab = false);
    void OnTabHot();
    void OnTabZaviRizi();
    void OnTabVezaZivi();
    void OnTabLocal();
    void UpdateZaviRiziTab();
    // Lists the videos on this computer again when they are shown (a video was added).
    void UpdateLocalTab();
    void ShowFavTab();
    // Rows for the first `count` videos of the remote hot list (all of it for a negative count); the
    // ids listed.
    std::vector<std::string> OnHotRemoteConfigVideos(int count);
    void OnSearchResultVideoConfigList(const VideoConfigList& vcl);
    void ShowPlayMode();
    void LogJsonOfNodes();

    // The rows now in the list, in order.
    std::vector<VideoNode*> Nodes() const;

    // Shows the tab the hub opens on; the hub calls it when it starts, after the account step that
    // may choose the tab.
    void Open();

    void Awake() override;

private:
    bool ShownAgain(Tab tab) const;
    void ClearList();
    // The Local tab's file button and the offline line stand below the list, which ends above them.
    void PlaceBottomBars();
    Coroutine FillHot();
    // The liked beats' rows of the VezaZivi fill `fill`, k x 0.2 s apart once the account has logged in.
    Coroutine FetchFavoriteBeats(std::vector<std::string> beats, int fill);
    void FillZaviRizi();
    void FillVezaZivi();
    void FillLocal();
    // The bundled demos, then the library's videos (by their records' titles and lengths).
    static std::vector<VideoConfig> LocalVideos();
    // The remote hot list for this device's language; none (logged) when missing or unreadable.
    std::vector<VideoConfig> RemoteHotList() const;

    float loadedAt_ = 0;
    Tab shownTab_ = Tab::Total;  // the tab on screen: offline it is Local while lastTab stays
    bool configReady_ = false;
    std::string hotListJson_;
    CoroutineId hotFill_{};
    // Counts the list's fills (each starts by clearing it): late rows of an earlier fill stay out.
    int fills_ = 0;
};

}  // namespace korvane
