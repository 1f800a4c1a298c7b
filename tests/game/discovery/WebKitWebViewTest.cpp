// The WebKitGTK web view in a real game window under X (xvfb-run): the HTML is the live DOM's,
// clicked watch links (also target=_blank) are intercepted and open the play-mode panel, and the
// view follows the game window when it moves. Without a display the test is skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/app/Application.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/SearchWebView.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/RemoteConfigSet.h"
#include "game/platform/WebKitWebView.h"
#include "game/scenes/Scenes.h"
#include "tests/game/discovery/SearchSite.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/SkipUnlessRequired.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::SearchSite;

// The site looks pages up by the whole target, so this must equal, character for character, what
// the hub requests for "two words"; otherwise the answer is a 404 and the wait for entries runs
// out.
const std::string kSearch = "/videos/search?q=youtube+two+words&safesearch=moderate";

// Runs the hub in a real SDL window against the local search site. Tests register a page, open the
// hub, then search; the page has to be registered first, as the search loads it at once. The
// runtime is torn down in TearDown, while the site and the temporary directory still exist.
class WebKitWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both conditions are checked before any global state is changed.
        if (!WebKitWebView::Available()) SKIP_UNLESS_REQUIRED("this build has no WebKitGTK");
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            SKIP_UNLESS_REQUIRED("no X display: run this test under xvfb-run to try the WebKitGTK view");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        savedDriver_ = driver ? driver : "";
        // SDL picks its video driver when video starts, so this must be set before the backend is
        // made.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir_.str();
        engine::Application::Initialize(options);
        engine::Application::SetReachabilityOverride(1);
        // Both addresses lead to the local site, so searches and thumbnails need no outside host.
        // The settings are held by pointer because they can only be made here, once the test is
        // known to run.
        search_ = std::make_unique<test::ScopedBuildSetting>("searchBaseUrl", site_.base());
        thumbs_ = std::make_unique<test::ScopedBuildSetting>("thumbnailBaseUrl", site_.base());
        engine::WindowOptions window;
        window.width = 360;
        window.height = 640;
        window.vsync = false;
        auto backend = std::make_unique<engine::SdlBackend>(window);
        // The runtime takes ownership of the backend on the next line; this plain pointer is kept
        // to reach the window and is valid only until runtime_ is reset.
        sdl_ = backend.get();
        runtime_ = std::make_unique<engine::Runtime>(std::move(backend));
        RegisterScenes();
        SearchWebScene::seams = HubSeams{};
        // Answers at once with an empty set, so no test waits for a fetch.
        SearchWebScene::seams.remoteConfig = [](std::function<void(const RemoteConfigSet&)> onReady) {
            onReady(RemoteConfigSet());
        };
        // These are static and would carry over from one test to the next.
        ScrollNodePanel::lastTab = ScrollNodePanel::Tab::Hot;
        SearchWebView::isOnceShown = false;
    }

    void TearDown() override {
        // gtest calls TearDown even when SetUp was left early, so runtime_ may be null here;
        // reset() allows that. The runtime goes first, before the store and the seams are reset.
        runtime_.reset();
        SearchWebScene::seams = HubSeams{};
        engine::Application::SetReachabilityOverride(-1);
        EJSaveData::ResetForTests();
        if (!savedDriver_.empty()) setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
    }

    // Frames with real pauses: the web view's work happens in its own processes.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        // The limit is in real seconds, not in frames, because pages load in other processes at
        // their own pace. `done` is asked after each frame, and false at the end is left for the
        // caller to assert on.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            runtime_->RunFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    SearchWebView& view() { return *SearchWebScene::I()->searchWebView; }
    // A cast to a reference throws if the hub made another kind of view, instead of giving a null
    // to trip over later.
    WebKitWebView& webKit() { return dynamic_cast<WebKitWebView&>(*view().webView); }

    void OpenHub() {
        engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
        // The scene is not there as soon as LoadScene returns; frames have to run until its
        // instance exists.
        ASSERT_TRUE(RunUntil([] { return SearchWebScene::I() != nullptr; }));
    }

    // Searches and waits until the result page's entries (also those its script writes) are scraped.
    void SearchAndScrape(const std::string& expectVid) {
        SearchWebScene::I()->OnSearchWeb("two words");
        ASSERT_NE(view().webView, nullptr) << "GTK cannot open the display";
        // On failure the last HTML taken from the view is printed, which shows whether the page
        // was missing or only the entry.
        ASSERT_TRUE(RunUntil([&] { return view().vclCache.Find(expectVid) != nullptr; })) << SearchWebView::htmlContent;
    }

    test::TempDir dir_;
    SearchSite site_;
    std::string savedDriver_;
    std::unique_ptr<test::ScopedBuildSetting> search_, thumbs_;
    engine::SdlBackend* sdl_ = nullptr;
    std::unique_ptr<engine::Runtime> runtime_;
};

std::string ResultsWithScriptAndLinks() {
    // The script appends one more listing to the body once the page runs. Its length "2:34" is
    // 2*60+34 = 154 seconds.
    const std::string script =
        "<script>var e=document.createElement('div');e.innerHTML='<a ourl=\"https://www.youtube.com/watch?"
        "v=scriptVid01\"><strong>Written by a script</strong><span class=\"mc_bc_rc items\">2:34</span></a>';"
        "document.body.appendChild(e);</script>";
    // Two forms of watch link: a long address opened in the same view, and a short one that asks
    // for a new window.
    const std::string links =
        "<a id=\"same\" href=\"https://www.youtube.com/watch?v=clickVid001\">watch</a>"
        "<a id=\"blank\" target=\"_blank\" href=\"https://youtu.be/blankVid001\">new window</a>";
    return SearchSite::ResultPage({{"pageVid0001", "On the page", "1:00"}}, links + script);
}

TEST_F(WebKitWebViewTest, TheLiveDomIsScrapedAndClickedWatchLinksOpenThePanel) {
    site_.SetPage(kSearch, ResultsWithScriptAndLinks());
    OpenHub();
    SearchAndScrape("scriptVid01");
    EXPECT_EQ(view().vclCache.Find("scriptVid01")->title, "Written by a script");
    EXPECT_EQ(view().vclCache.Find("scriptVid01")->sec, 154);
    EXPECT_NE(view().vclCache.Find("pageVid0001"), nullptr);

    for (const std::string id : {"same", "blank"}) {
        const std::string vid = id == "same" ? "clickVid001" : "blankVid001";
        // The first click hid the web view and opened the panel, so the page has to be brought
        // back by a new search before the second link can be clicked.
        if (id == "blank") SearchAndScrape("scriptVid01");
        // The click is made inside the page, so it takes the way of a real link and not a shortcut
        // through the hub.
        webKit().RunScript("document.getElementById('" + id + "').click()");
        ASSERT_TRUE(RunUntil([&] { return engine::GameObject::Find("PlayModePanel") != nullptr; })) << id;
        EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), vid) << id;
        EXPECT_FALSE(view().isShowing) << id;
        // Hidden by hand, so that the wait in the next round is not met by this round's panel.
        engine::GameObject::Find("PlayModePanel")->SetActive(false);
    }
}

TEST_F(WebKitWebViewTest, TheViewFollowsTheGameWindow) {
    site_.SetPage(kSearch, SearchSite::ResultPage({{"pageVid0001", "On the page", "1:00"}}));
    OpenHub();
    SearchAndScrape("pageVid0001");
    SDL_Window* window = sdl_->window().native();
    // Two places, so the view has to move along and not merely be right once.
    for (const auto& [x, y] : {std::pair{40, 30}, std::pair{200, 120}}) {
        SDL_SetWindowPosition(window, x, y);
        int wx = 0, wy = 0;
        // The window manager moves the window in its own time, so the position is read again in
        // each round. The view must then lie at the window's origin plus its own rectangle: with
        // the window at 40, a view at x = r.x is expected at 40 + r.x on the screen.
        ASSERT_TRUE(RunUntil([&] {
            SDL_GetWindowPosition(window, &wx, &wy);
            const auto placed = webKit().placedRect();
            const WebViewRect& r = view().webView->rect();
            return wx == x && wy == y && placed && placed->x == wx + r.x && placed->y == wy + r.y;
        })) << x
            << "," << y;
        const WebViewRect& r = view().webView->rect();
        // Lower bounds for a window of 360 by 640, so that a collapsed view cannot pass by being
        // in the right place.
        EXPECT_GT(r.width, 200);
        EXPECT_GT(r.height, 300);
        EXPECT_EQ(webKit().placedRect()->width, r.width);
    }
}

}  // namespace
}  // namespace korvane
