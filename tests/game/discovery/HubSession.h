#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/persistence/VideoConfig.h"
#include "game/platform/RemoteConfigSet.h"
#include "tests/game/discovery/SearchSite.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/TestDriver.h"

namespace korvane {
class HttpWebView;
class SearchWebScene;
}  // namespace korvane

namespace korvane::test {

// The real hub scene on the headless backend, online, with the search site and thumbnail host on
// loopback and a remote configuration of the test's own; the hub's run-long state (last tab, last
// search word, the return flags, the seams) starts fresh and is forgotten at the end, as is the save
// store.
class HubSession {
public:
    explicit HubSession(std::vector<VideoConfig> hotList = {}, const std::string& language = "en_US.UTF-8");
    ~HubSession();

    SearchSite& site() { return site_; }
    HeadlessApp& app() { return *app_; }
    TestDriver& driver() { return *driver_; }
    // The remote values the hub reads ("HotEn", "HotJp", "webKeyBing").
    RemoteConfigSet remoteConfig;

    // Loads the hub and runs until its list has settled (no wait mask, no web request pending).
    void Open();
    // Runs frames with short real-time pauses (the web thread's answers need them).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);
    void Settle();
    // Clicks an element and lets the frames that answer it run.
    void Click(const std::string& name);

    SearchWebScene& hub() const;
    HttpWebView& webView() const;
    // The titles of the list's rows, in order.
    std::vector<std::string> RowTitles() const;
    std::vector<std::string> RowVids() const;
    bool Shown(const std::string& name) const;

    static std::string HotListJson(const std::vector<VideoConfig>& videos);

private:
    SearchSite site_;
    std::unique_ptr<HeadlessApp> app_;
    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<ScopedBuildSetting> searchSetting_, thumbnailSetting_;
};

}  // namespace korvane::test
