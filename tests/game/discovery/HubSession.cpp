/*
 * Builds the headless game around the hub scene and gives tests the means to drive and read it.
 * The constructor resets the save store, starts the app, points the search and thumbnail settings
 * at the loopback site and installs a remote configuration; a test then adjusts seams or stored
 * data and calls Open. Clicks and waits go through the app's frame loop, while rows and widgets
 * are read straight from the live scene. Because the hub keeps state in statics, it is reset both
 * when a session starts and when it ends.
 */
#include "tests/game/discovery/HubSession.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Text.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/SearchWebView.h"
#include "game/discovery/VideoNode.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoConfigList.h"
#include "game/platform/HttpWebView.h"
#include "game/scenes/Scenes.h"
#include "game/services/DialogStack.h"
#include "game/session/GameBehaviour.h"

namespace korvane::test {

namespace {

// State that outlives a scene load has to be listed here, or one test's tab, search word or seams
// would leak into the next.
void ForgetHubState() {
    SearchWebScene::seams = HubSeams{};
    SearchWebScene::showPlayMode = false;
    SearchWebScene::showPanel = Game::Mode::None;
    SearchWebScene::lastKeywordWeb.clear();
    ScrollNodePanel::lastTab = ScrollNodePanel::Tab::Hot;
    SearchWebView::htmlContent.clear();
    SearchWebView::isOnceShown = false;
    SearchWebView::makeWebView = nullptr;
}

}  // namespace

std::string HubSession::HotListJson(const std::vector<VideoConfig>& videos) {
    VideoConfigList list;
    list.videoConfigs = videos;
    return list.GetJson();
}

HubSession::HubSession(std::vector<VideoConfig> hotList, const std::string& language) {
    EJSaveData::ResetForTests();
    app_ = std::make_unique<HeadlessApp>(1.0 / 60.0, 540, 960, language);
    driver_ = std::make_unique<TestDriver>(*app_);
    searchSetting_ = std::make_unique<ScopedBuildSetting>("searchBaseUrl", site_.base());
    thumbnailSetting_ = std::make_unique<ScopedBuildSetting>("thumbnailBaseUrl", site_.base());
    engine::Application::SetReachabilityOverride(1);
    RegisterScenes();
    ForgetHubState();
    const std::string json = HotListJson(hotList);
    // The same list goes under both keys, so the rows don't depend on the device language unless a
    // test replaces the configuration.
    remoteConfig = *RemoteConfigSet::Parse("{\"HotEn\":" + json + ",\"HotJp\":" + json + "}");
    // Answers at once and reads the member at call time. The lambda holds this, so the seam must
    // be cleared before the session is gone, which the destructor does.
    SearchWebScene::seams.remoteConfig = [this](std::function<void(const RemoteConfigSet&)> onReady) {
        onReady(remoteConfig);
    };
    GameBehaviour::SetPause(false, 1);
}

HubSession::~HubSession() {
    // The driver works on the app and goes first. The statics are cleared after the app, so
    // nothing the closing scene writes to them remains.
    driver_.reset();
    app_.reset();
    ForgetHubState();
    engine::Application::SetReachabilityOverride(-1);
    EJSaveData::ResetForTests();
}

void HubSession::Open() {
    engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
    // A failure here returns from Open alone, and the calling test goes on.
    ASSERT_TRUE(RunUntil([] { return SearchWebScene::I() != nullptr; }, 10));
    Settle();
}

bool HubSession::RunUntil(const std::function<bool()>& done, int maxFrames) {
    return app_->RunUntilWithPauses(done, maxFrames, std::chrono::milliseconds(2));
}

void HubSession::Settle() {
    // Two quiet frames in a row: nothing in flight and no mask or dialog left from a fill.
    int quiet = 0;
    RunUntil(
        [&quiet] {
            // One busy frame sets the count back to 0, because an answered request may start
            // another or open a mask a frame later. After 900 frames the wait ends without
            // reporting a failure.
            quiet = (engine::WebRequest::pendingCount() == 0 && !DialogStack::IsOpen()) ? quiet + 1 : 0;
            return quiet >= 3;
        },
        900);
}

void HubSession::Click(const std::string& name) {
    driver_->Click(name);
    app_->RunFrames(1);
}

// Valid only while the hub scene is loaded; the instance is dereferenced unchecked.
SearchWebScene& HubSession::hub() const { return *SearchWebScene::I(); }

// The reference cast throws std::bad_cast if the hub made another kind of web view.
HttpWebView& HubSession::webView() const { return dynamic_cast<HttpWebView&>(*hub().searchWebView->webView); }

std::vector<std::string> HubSession::RowTitles() const {
    std::vector<std::string> titles;
    for (VideoNode* node : hub().scrollNodePanel->Nodes()) titles.push_back(node->title->text);
    return titles;
}

std::vector<std::string> HubSession::RowVids() const {
    std::vector<std::string> vids;
    for (VideoNode* node : hub().scrollNodePanel->Nodes()) vids.push_back(node->vid);
    return vids;
}

bool HubSession::Shown(const std::string& name) const { return engine::GameObject::Find(name) != nullptr; }

}  // namespace korvane::test
