#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/discovery/WebKeyBing.h"
#include "game/persistence/VideoConfigList.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/WebView.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace korvane {

// The in-app search: a web view over the hub on the search site's video search, restricted to the
// video service's results. The player browses it; a followed link to a watch page, or the play
// button on a preview page, chooses a video, which becomes the current video (history, favourites,
// its record) before the hub's play-mode panel opens. Ids, titles and lengths are scraped from the
// pages' HTML by the markers of `bing`. Sits on the hub layout's element "SearchWebView", with the
// buttons `bCloseWeb` and `bPlayWeb` and the area `WebViewArea` the view covers.
class SearchWebView : public LayoutBehaviour {
public:
    static constexpr std::string_view previewKey = "view=detail";
    static constexpr std::string_view safeSearch = "&safesearch=moderate";
    static constexpr const char* userAgent =
        "Mozilla/5.0 (Linux; Android 11; Pixel 4) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/90.0.4430.210 Mobile Safari/537.36";
    static constexpr std::array<std::string_view, 2> noLongerAvailable = {"Sorry, this video is no longer available.",
                                                                          "この動画は利用できません"};
    // Scanning steps of one result page: each listed video costs two, so at most 100 are listed.
    static constexpr int listBudget = 200;

    GameObject* webViewObject = nullptr;
    std::unique_ptr<WebView> webView;
    RectTransform* webViewRect = nullptr;
    Button* closeButton = nullptr;
    Button* playButton = nullptr;
    std::function<void()> actionShowPlayMode;
    std::function<void(const VideoConfigList&)> actionShowResultList;  // kept, never called: no list is shown
    bool isShowing = false;
    std::string prevSearchWord;
    bool showPlayButton = false;
    static inline std::string htmlContent;
    WebKeyBing bing;
    VideoConfigList vclCache;
    static inline bool isOnceShown = false;

    // Makes the view for this run; tests replace it before the first search. Null means no view can
    // be had: the search opens in the system browser.
    static inline std::function<std::unique_ptr<WebView>()> makeWebView;

    // "<searchBaseUrl>/videos/search?q=youtube+" and "<searchBaseUrl>/videos/search".
    static std::string SearchURL();
    static std::string ResultURL();
    // The search word in the query: spaces and commas become "+", other reserved and non-ASCII
    // characters are percent-encoded so that they cannot cut the query.
    static std::string QueryWord(std::string_view word);
    // Percent-decoding (malformed escapes stay as they are).
    static std::string UnEscape(std::string_view text);

    static void Register();

    void OpenSearchWebView(const std::string& word, std::function<void()> actoinShowPlayMode,
                           std::function<void(const VideoConfigList&)> actionShowResultList);
    void Show();
    void Hide();
    void OnPlay();
    void OpenPlayModePanel(const std::string& vid);
    std::optional<std::string> GetVidByPreviewHtml() const;
    VideoNotesData GetMetaDataByPreviewHtml(const std::string& vid);
    void GetVideoListBySearchResultHtml(const std::string& html);
    void LockUrlSchemes();
    void FreeUrlSchemes();

    // The scrapers over any page and marker set (also for the fuzz target).
    static std::optional<std::string> VidOfPreview(std::string_view html, const WebKeyBing& bing);
    // Steps of the preview: the title and length after the id's marker; false when the page does not
    // name the video or has no title, which leaves the record as it was.
    static bool ReadPreview(std::string_view html, const WebKeyBing& bing, std::string_view vid,
                            VideoNotesData& record);
    static std::vector<VideoConfig> ListOfResults(std::string_view html, const WebKeyBing& bing);
    // "m:ss" or "mm:ss" (minutes below 60); none for anything else, hours included.
    static std::optional<float> ParseMinSec(std::string_view text);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AttachView();
    void PlaceView();
    void OnPageFinished();
    void OnMessage(const std::string& url);
    void OpenInBrowser(const std::string& url);
};

}  // namespace korvane
