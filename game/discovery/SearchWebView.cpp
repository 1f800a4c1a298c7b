/*
 * Runs a video search inside a web view and turns the page the player settles on into the current
 * video. OpenSearchWebView loads the results address, and each finished page is decoded into the
 * shared htmlContent, from which the play button's state and the cache of listed videos are
 * refreshed. Between pages http and https are registered as message schemes, so followed links
 * reach OnMessage, which loads, plays or ignores them. Code that loads an address itself therefore
 * has to free the schemes first. Both ways of choosing a video end in OpenPlayModePanel, which
 * stores it, runs the one-shot callback and hides the view.
 */
#include "game/discovery/SearchWebView.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/app/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/RemoteConfigSet.h"
#include "game/platform/VideoLibrary.h"
#include "game/services/MessagePanel.h"
#include "game/services/Util.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

namespace {

// The text between the first `tag` at or after `from` and the first `end` after it.
std::optional<std::string_view> Between(std::string_view html, size_t from, std::string_view tag,
                                        std::string_view end) {
    const size_t start = html.find(tag, from);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t a = start + tag.size();
    const size_t stop = html.find(end, a);
    if (stop == std::string_view::npos) return std::nullopt;
    return html.substr(a, stop - a);
}

// The -1 for a character that is no hex digit is what lets UnEscape leave a malformed escape as it
// stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Ends in "+" so that the encoded word can be appended directly.
std::string SearchWebView::SearchURL() { return ResultURL() + "?q=youtube+"; }

std::string SearchWebView::ResultURL() {
    return engine::BuildSettings::GetString("searchBaseUrl", "https://www.bing.com") + "/videos/search";
}

std::string SearchWebView::QueryWord(std::string_view word) {
    std::string out;
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values and
    // the shift below has to give an index from 0 to 15. A UTF-8 "é" is the bytes C3 A9 and
    // becomes "%C3%A9"; "cat, dog" becomes "cat++dog", one plus for each replaced character.
    for (unsigned char c : word) {
        if (c == ' ' || c == ',') {
            out += '+';
        } else if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". A "+" is not turned back into a
// space.
std::string SearchWebView::UnEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" passes with i = 0 since 2 < 3, while a
        // trailing "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own increment skips the percent sign.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void SearchWebView::Register() { Layouts::RegisterComponent<SearchWebView>("SearchWebView"); }

void SearchWebView::Awake() {
    webViewObject = FindChild<GameObject>("WebPanel");
    webViewRect = FindChild<RectTransform>("WebViewArea");
    closeButton = FindChild<Button>("bCloseWeb");
    playButton = FindChild<Button>("bPlayWeb");
    closeButton->onClick.AddListener([this] { Hide(); });
    playButton->onClick.AddListener([this] { OnPlay(); });
    // The play button stays hidden until OnPageFinished has seen a playable preview page.
    webViewObject->SetActive(false);
    playButton->gameObject()->SetActive(false);
}

void SearchWebView::Start() {
    // The markers of the run's remote configuration once it has come; the defaults until then.
    if (!SearchWebScene::seams.remoteConfig) return;
    // The configuration may arrive after this object is gone, so the callback holds a Ref and
    // tests it instead of using a bare this.
    Ref<SearchWebView> self(this);
    SearchWebScene::seams.remoteConfig([self](const RemoteConfigSet& config) {
        if (self) self->bing = WebKeyBing::LoadFromRemoteConfig(config);
    });
}

// Follows the layout area on every frame while showing. A hidden view is still pumped, and
// PlaceView relies on the null test here because it dereferences the view.
void SearchWebView::Update() {
    if (!webView) return;
    if (isShowing) PlaceView();
    webView->Pump();
}

// The view's callbacks capture this without a guard, so the view is released together with the
// component.
void SearchWebView::OnDestroy() {
    if (webView) webView->Hide();
    webView.reset();
}

// An empty word changes nothing, not even the callbacks of an earlier search. Otherwise the new
// callbacks replace the old ones before any page can load.
void SearchWebView::OpenSearchWebView(const std::string& word, std::function<void()> actoinShowPlayMode,
                                      std::function<void(const VideoConfigList&)> actionShowResultList_) {
    if (word.empty()) return;
    prevSearchWord = word;
    actionShowPlayMode = std::move(actoinShowPlayMode);
    actionShowResultList = std::move(actionShowResultList_);
    // The filter is added after the encoding so that its "&" still separates parameters. "lofi
    // beats" ends the address with "?q=youtube+lofi+beats&safesearch=moderate".
    const std::string url = SearchURL() + QueryWord(word) + std::string(safeSearch);
    // Show comes before the null test because it is what creates the view. It also sets the user
    // agent, so the load below already uses it.
    Show();
    if (!webView) {
        OpenInBrowser(url);
        return;
    }
    // A page finished earlier leaves the schemes registered, and this load must not be taken for a
    // followed link.
    FreeUrlSchemes();
    showPlayButton = false;
    webView->LoadURL(url);
    if (!isOnceShown) {
        // The first search of a new view shows it twice, so that it takes its place for sure.
        isOnceShown = true;
        // Hide also clears isShowing and showPlayButton; Show restores the first, and the second
        // is already false here.
        Hide();
        Show();
    }
}

// The replaceable factory takes precedence over the platform's view. When neither gives a view,
// webView stays null and the next Show tries again.
void SearchWebView::AttachView() {
    webView = makeWebView ? makeWebView() : WebView::Create(engine::Application::isHeadless());
    if (!webView) return;
    // The flag is static, so it is reset for each new view to repeat the double showing.
    isOnceShown = false;
    webView->onPageFinished = [this](const std::string&) { OnPageFinished(); };
    webView->onMessage = [this](const std::string& url) { OnMessage(url); };
}

void SearchWebView::PlaceView() {
    Vector2 corners[4];
    Canvas::ScreenCorners(*webViewRect, corners);
    // Screen corners count from the bottom left; the view's rectangle from the top left.
    WebViewRect rect;
    // Corner 0 is the bottom left and corner 2 the top right. With a screen height of 1920 and
    // corners (40, 200) and (1040, 1700), the rectangle is x 40, y 1920 - 1700 = 220, width 1000,
    // height 1500.
    rect.x = static_cast<int>(std::lround(corners[0].x));
    rect.y = static_cast<int>(std::lround(engine::Screen::height() - corners[2].y));
    rect.width = static_cast<int>(std::lround(corners[2].x - corners[0].x));
    rect.height = static_cast<int>(std::lround(corners[2].y - corners[0].y));
    // Update comes here every frame, so the view is touched only when the rounded rectangle has
    // changed.
    if (!(rect == webView->rect())) webView->SetRect(rect);
}

void SearchWebView::Show() {
    if (!webView) AttachView();
    // Set even when no view could be made; OpenInBrowser takes it back.
    isShowing = true;
    if (!webView) return;
    webViewObject->SetActive(true);
    webView->SetUserAgent(userAgent);
    PlaceView();
    webView->Show();
    closeButton->gameObject()->SetActive(true);
}

// Keeps the view, its page and the callbacks. A page that finishes after this cannot bring the
// play button back, because OnPageFinished also asks for isShowing.
void SearchWebView::Hide() {
    isShowing = false;
    showPlayButton = false;
    closeButton->gameObject()->SetActive(false);
    playButton->gameObject()->SetActive(false);
    webViewObject->SetActive(false);
    if (webView) webView->Hide();
}

void SearchWebView::OpenInBrowser(const std::string& url) {
    isShowing = false;
    engine::Application::OpenURL(url);
    MessagePanel::CreateOneAction(
        "Search",
        Util::JpEn("ブラウザで検索を開きました。\n遊びたい動画のアドレスを検索欄に貼り付けてください。",
                   "The search opened in your browser.\nPaste the address of the video you want to play into the "
                   "search field."),
        "OK", nullptr);
}

// Registers the web schemes so that links the player follows are reported to OnMessage.
// FreeUrlSchemes undoes this before the game loads an address of its own.
void SearchWebView::LockUrlSchemes() {
    if (!webView) return;
    webView->AddUrlScheme("http");
    webView->AddUrlScheme("https");
}

void SearchWebView::FreeUrlSchemes() {
    if (!webView) return;
    webView->RemoveUrlScheme("http");
    webView->RemoveUrlScheme("https");
}

void SearchWebView::OnPageFinished() {
    LockUrlSchemes();
    // The HTML comes through a callback, so showPlayButton and isShowing are read when it arrives,
    // not when the page finished. The text is decoded before it is stored, and the scrapers'
    // markers are matched against that decoded form.
    webView->EvaluateHtml([this](const std::string& html) {
        htmlContent = UnEscape(html);
        bool show = showPlayButton;
        for (std::string_view text : noLongerAvailable)
            if (htmlContent.find(text) != std::string::npos) show = false;
        playButton->gameObject()->SetActive(show && isShowing);
        GetVideoListBySearchResultHtml(htmlContent);
    });
}

// Sorts a followed link into three cases: another page of the search is loaded in the view, a
// watch link chooses its video, and anything else is dropped.
void SearchWebView::OnMessage(const std::string& url) {
    // Appended again on each link so that the filter carries over to the next search page.
    const std::string raw = url + std::string(safeSearch);
    if (raw.find(ResultURL()) != std::string::npos) {
        playButton->gameObject()->SetActive(false);
        // Only remembers that the coming page is a preview; the button appears once that page has
        // finished and does not report the video as unavailable.
        showPlayButton = raw.find(previewKey) != std::string::npos;
        FreeUrlSchemes();
        webView->LoadURL(raw);
        return;
    }
    // OpenPlayModePanel clears the callback, so further video links are ignored until a new search
    // sets one.
    if (!actionShowPlayMode) return;
    const bool videoHost = raw.find("https://" + YoutubeUrl::WwwHost()) != std::string::npos ||
                           raw.find("https://" + YoutubeUrl::ShortHost() + "/") != std::string::npos ||
                           raw.find("https://" + YoutubeUrl::MobileHost() + "/") != std::string::npos;
    // Embedded players have addresses on the video host too, but they are not the player's choice
    // of a video.
    if (!videoHost || raw.find("/embed/") != std::string::npos) return;
    const auto id = YoutubeUrl::GetVideoID(UnEscape(raw));
    if (!id) return;
    if (!VideoLibrary::IsVideoID(*id)) {
        Util::LogWarning("search: a link names no video id: " + *id);
        return;
    }
    OpenPlayModePanel(*id);
}

// Takes the id from the last stored page, not from its address.
void SearchWebView::OnPlay() {
    if (const auto id = GetVidByPreviewHtml()) OpenPlayModePanel(*id);
}

void SearchWebView::OpenPlayModePanel(const std::string& vid) {
    HistoryFavorite history = HistoryFavorite::GetInstance();
    (void)history.SetFavorite(vid, true);
    (void)history.AddHistory(vid);
    // The record, history and saved values are written before the callback runs, so the panel it
    // opens finds the new video as the current one. A record that cannot be saved is logged and
    // does not stop the choice.
    VideoNotesData record = GetMetaDataByPreviewHtml(vid);
    if (!record.Save()) Util::LogWarning("search: cannot save the record of " + vid);
    EJSaveData::SetString(SaveKey::vid, vid);
    EJSaveData::SetString(SaveKey::vTitle, record.title);
    EJSaveData::SetFloat(SaveKey::vSec, record.sec);
    (void)EJSaveData::Save();
    // Taken out before the call so that it runs once per search. A moved-from std::function has no
    // specified content, hence the explicit null.
    if (auto action = std::move(actionShowPlayMode)) {
        actionShowPlayMode = nullptr;
        action();
    }
    FreeUrlSchemes();
    if (webView) webView->LoadURL("");
    Hide();
}

std::optional<std::string> SearchWebView::GetVidByPreviewHtml() const {
    auto id = VidOfPreview(htmlContent, bing);
    if (id && !VideoLibrary::IsVideoID(*id)) {
        Util::LogWarning("search: the preview page names no video id: " + *id);
        return std::nullopt;
    }
    return id;
}

// Reads from the marker to the next quote, or to the end of the page when there is none. The
// result is unchecked text, which GetVidByPreviewHtml tests before use.
std::optional<std::string> SearchWebView::VidOfPreview(std::string_view html, const WebKeyBing& bing) {
    const size_t found = html.find(bing.webKeyViewVid);
    if (found == std::string_view::npos) return std::nullopt;
    const size_t a = found + bing.webKeyViewVid.size();
    const size_t quote = html.find('"', a);
    return std::string(html.substr(a, quote == std::string_view::npos ? std::string_view::npos : quote - a));
}

VideoNotesData SearchWebView::GetMetaDataByPreviewHtml(const std::string& vid) {
    VideoNotesData record = VideoNotesData::LoadOrNew(vid);
    record.vid = vid;
    // A video seen in a result list already has its title and length, so the preview page is
    // parsed only for those not in the cache.
    if (const VideoConfig* cached = vclCache.Find(vid)) {
        record.title = cached->title;
        record.sec = cached->sec;
        record.description = "-";
        return record;
    }
    if (!ReadPreview(htmlContent, bing, vid, record)) Util::Log("search: the preview page has no title of " + vid);
    return record;
}

bool SearchWebView::ReadPreview(std::string_view html, const WebKeyBing& bing, std::string_view vid,
                                VideoNotesData& record) {
    const std::string key = bing.webKeyViewVid + std::string(vid);
    const size_t match = html.find(key);
    // With an empty id the key would be the bare marker and match whatever video the page names.
    if (match == std::string_view::npos || vid.empty()) return false;
    // The searches start at the id itself, so titles and times earlier in the page are not picked
    // up.
    const size_t p = match + bing.webKeyViewVid.size();
    auto title = Between(html, p, bing.webKeyViewTitleTag, bing.webKeyViewTitleEnd);
    if (!title) title = Between(html, p, bing.webKeyViewTitle2Tag, bing.webKeyViewTitle2End);
    if (!title) return false;
    record.title = Util::HtmlDecode(*title);
    record.description = "-";
    // A missing or unreadable length leaves record.sec as it was and does not count as failure.
    if (const auto time = Between(html, p, bing.webKeyViewTimeTag, bing.webKeyViewTimeEnd))
        if (const auto sec = ParseMinSec(*time)) record.sec = *sec;
    return true;
}

void SearchWebView::GetVideoListBySearchResultHtml(const std::string& html) {
    const std::vector<VideoConfig> list = ListOfResults(html, bing);
    if (!list.empty()) vclCache.Append(list);
}

std::vector<VideoConfig> SearchWebView::ListOfResults(std::string_view html, const WebKeyBing& bing) {
    std::vector<VideoConfig> list;
    std::string seen;
    size_t position = 0;
    // Listing a video leaves position where it was, so the next step finds the same tag, sees the
    // id as known and moves on. That is the two steps per video: 200 / 2 = 100.
    for (int step = 0; step < listBudget; ++step) {
        const size_t tag = html.find(bing.webKeyListVidTag, position);
        if (tag == std::string_view::npos) break;
        const size_t a = tag + bing.webKeyListVidTag.size();
        const size_t end = html.find(bing.webKeyListVidEnd, a);
        if (end == std::string_view::npos) break;  // an id without its end: the rest is no listing
        const std::string id(html.substr(a, end - a));
        // An empty id is found in any string, so it is skipped here without a warning.
        if (seen.find(id) != std::string::npos) {
            position = a;
            continue;
        }
        if (!VideoLibrary::IsVideoID(id)) {
            Util::LogWarning("search: a result names no video id: " + id);
            position = a;
            continue;
        }
        auto title = Between(html, a, bing.webKeyListTitleTag, bing.webKeyListTitleEnd);
        if (!title) title = Between(html, a, bing.webKeyListTitle2Tag, bing.webKeyListTitle2End);
        const auto time = Between(html, a, bing.webKeyListTimeTag, bing.webKeyListTimeEnd);
        if (!title || !time) {
            position = a;
            continue;
        }
        // A length that ParseMinSec rejects, such as "1:02:03", is listed as 0; a result with no
        // length marker at all was dropped above.
        list.push_back({id, Util::HtmlDecode(*title), ParseMinSec(*time).value_or(0.0f), ""});
        seen += id + ",";
    }
    return list;
}

std::optional<float> SearchWebView::ParseMinSec(std::string_view text) {
    const size_t colon = text.find(':');
    // Exactly two characters must follow the colon, which also keeps the reads of s0 and s1 in
    // range. "4:05" has its colon at 1 and size 4, and gives 4 * 60 + 5 = 245; "1:02:03" has size
    // 7 and is refused.
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) return std::nullopt;
    int minutes = 0;
    for (size_t i = 0; i < colon; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        minutes = minutes * 10 + (text[i] - '0');
    }
    const char s0 = text[colon + 1], s1 = text[colon + 2];
    if (!std::isdigit(static_cast<unsigned char>(s0)) || !std::isdigit(static_cast<unsigned char>(s1)))
        return std::nullopt;
    const int seconds = (s0 - '0') * 10 + (s1 - '0');
    if (minutes > 59 || seconds > 59) return std::nullopt;
    return static_cast<float>(minutes * 60 + seconds);
}

}  // namespace korvane
