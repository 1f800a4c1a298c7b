// The in-app search on the real hub, with the display-less web view against a search site on
// loopback: what it asks the site, which links it follows, and how a chosen video reaches the
// play-mode panel through the save store.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/SearchWebView.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/HttpWebView.h"
#include "tests/game/discovery/HubSession.h"

namespace korvane {
namespace {

using test::HubSession;
using test::SearchSite;

// Both ids have 11 characters, the shape a video id needs to be accepted from a link.
const std::string kSong = "songAAAAAAA";
const std::string kOther = "songBBBBBBB";
// What the typed "two words" must turn into: "youtube" is put in front, spaces become plus signs
// and the safe-search parameter is added.
const std::string kSearch = "/videos/search?q=youtube+two+words&safesearch=moderate";

// Types the word into the hub's field, presses Search and waits for the page and its HTML.
void Search(HubSession& hub, const std::string& word) {
    hub.driver().TypeInto("inputField", word, false);
    hub.Click("bSearch");
    hub.Settle();
}

// Follows a link on the shown page and lets the view answer it.
void Follow(HubSession& hub, const std::string& href) {
    hub.webView().FollowLink(href);
    hub.Settle();
}

TEST(HubSearchTest, ASearchBrowsesResultPagesAndPlaysThePreviewedVideo) {
    HubSession hub;
    // kSong appears three times, once after another video, so dropping neighbouring repeats alone
    // would not bring the cache down to two entries.
    hub.site().SetPage(kSearch, SearchSite::ResultPage({{kSong, "Night &amp; Day", "3:25"},
                                                        {kSong, "Night &amp; Day", "3:25"},
                                                        {kOther, "Other", "1:02:03"},
                                                        {kSong, "Night &amp; Day", "3:25"}}));
    // Stored under the bare path, this answers search addresses whose full query has no page of
    // its own, such as the q=more link below.
    hub.site().SetPage("/videos/search", SearchSite::ResultPage({{kOther, "Other", "1:02:03"}}));
    // The row check at the end needs this picture, as a row whose thumbnail is missing is removed
    // from the list.
    hub.site().AddThumbnail(kSong);
    hub.Open();
    Search(hub, "two words");

    ASSERT_TRUE(hub.site().WasRequested(kSearch));
    SearchWebView& view = *hub.hub().searchWebView;
    EXPECT_TRUE(view.isShowing);
    EXPECT_EQ(hub.webView().userAgent(), SearchWebView::userAgent);
    ASSERT_TRUE(view.vclCache.videoConfigs);
    ASSERT_EQ(view.vclCache.videoConfigs->size(), 2u);
    EXPECT_EQ(view.vclCache.Find(kSong)->title, "Night & Day");
    // A length with an hours part is kept as 0, whereas "3:25" becomes 3 * 60 + 25 = 205 s. Find
    // is dereferenced directly, which the size check above makes reasonable.
    EXPECT_EQ(view.vclCache.Find(kOther)->sec, 0);
    EXPECT_FALSE(hub.Shown("bPlayWeb"));

    // Another result page: browsed inside the view, no play button.
    Follow(hub, "/videos/search?q=more");
    // The link carried no safe-search parameter; the view adds it to followed links as well as to
    // typed searches.
    EXPECT_TRUE(hub.site().WasRequested("/videos/search?q=more&safesearch=moderate"));
    EXPECT_FALSE(hub.Shown("bPlayWeb"));

    // A preview page: the play button appears, and plays the previewed video with the title and
    // length of the result list.
    hub.site().SetPage("/videos/search", SearchSite::PreviewPage(kSong, "Preview title", "9:59"));
    // The mid parameter carries the video's id, and view=detail marks the address as a preview and
    // not another result page.
    Follow(hub, "/videos/search?q=youtube&view=detail&mid=" + kSong);
    ASSERT_TRUE(hub.Shown("bPlayWeb"));
    hub.Click("bPlayWeb");
    hub.Settle();

    EXPECT_FALSE(view.isShowing);
    EXPECT_TRUE(hub.Shown("PlayModePanel"));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), kSong);
    // The preview page said "Preview title" and "9:59", which would be 599 s. Getting the list's
    // values shows that the result cache wins over the preview, even after another result page was
    // loaded in between.
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "Night & Day");
    EXPECT_EQ(EJSaveData::GetFloat(SaveKey::vSec), 205);
    EXPECT_EQ(hub.hub().playModePanel->videoTitle->text, "Night & Day");
    // The stored 205 s is formatted back to the text it was parsed from.
    EXPECT_EQ(hub.hub().playModePanel->timeText->text, "3:25");
    const HistoryFavorite history = HistoryFavorite::GetInstance();
    EXPECT_TRUE(history.IsFavorite(kSong));
    EXPECT_TRUE(history.IsInHistory(kSong));
    EXPECT_EQ(VideoNotesData::Load(kSong).title, "Night & Day");
    // The hub shows the favourites, where the chosen video now is.
    EXPECT_EQ(ScrollNodePanel::lastTab, ScrollNodePanel::Tab::ZaviRizi);
    EXPECT_EQ(hub.RowVids(), std::vector<std::string>{kSong});
    // The word is kept as typed, without the "youtube" that the request puts in front.
    EXPECT_EQ(SearchWebScene::lastKeywordWeb, "two words");
}

TEST(HubSearchTest, FollowedLinksAreInterceptedAndOnlyWatchPagesChooseAVideo) {
    struct Case {
        const char* what;
        std::string link;
        bool chooses;
    };
    // The first three must yield kSong from the v parameter or the path, with further parameters
    // such as t ignored. The last three are refused for different reasons: an embed path, an id
    // that decodes to "../../x", and a host that is not the video site's.
    const Case cases[] = {
        {"a watch page", "https://www.youtube.com/watch?v=" + kSong, true},
        {"a short link", "https://youtu.be/" + kSong, true},
        {"the mobile site", "https://m.youtube.com/watch?v=" + kSong + "&t=10", true},
        {"an embed link", "https://www.youtube.com/embed/" + kSong, false},
        {"an id of another shape", "https://www.youtube.com/watch?v=..%2F..%2Fx", false},
        {"another site", "https://example.com/watch?v=" + kSong, false},
    };
    for (const Case& c : cases) {
        HubSession hub;
        // With nothing in the result cache, the preview page names the title.
        hub.site().SetPage("/videos/search", SearchSite::PreviewPage(kSong, "From the preview", "2:00"));
        hub.Open();
        Search(hub, "x");
        // Opening the search already made requests, so the count is taken here and compared after
        // the link.
        const int asked = hub.site().CountRequests("/videos/");
        Follow(hub, c.link);
        EXPECT_EQ(hub.site().CountRequests("/videos/"), asked) << c.what << ": an intercepted link is never loaded";
        EXPECT_EQ(hub.Shown("PlayModePanel"), c.chooses) << c.what;
        // A refused link leaves the player on the page they were on; it does not close the search.
        EXPECT_EQ(hub.hub().searchWebView->isShowing, !c.chooses) << c.what;
        if (c.chooses) {
            // The watch page is not loaded, so title and length come from the preview page already
            // on show: "2:00" gives 120 s.
            EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "From the preview") << c.what;
            EXPECT_EQ(EJSaveData::GetFloat(SaveKey::vSec), 120) << c.what;
        }
    }
}

TEST(HubSearchTest, TheRemoteMarkersScrapeAPageOfAnotherShape) {
    HubSession hub;
    // Set before Open so that the hub reads these markers when it starts. Each start and end pair
    // encloses one value: the title is the text between <h3> and </h3>, the length the text
    // between the two time tags.
    hub.remoteConfig = *RemoteConfigSet::Parse(
        R"({"webKeyBing":{"webKeyListVidTag":"data-video=\"","webKeyListTitleTag":"<h3>","webKeyListTitleEnd":"</h3>",)"
        R"("webKeyListTimeTag":"<time>","webKeyListTimeEnd":"</time>"}})");
    hub.site().SetPage("/videos/search",
                       "<ul><li data-video=\"" + kSong + "\"><h3>New shape</h3><time>2:10</time></li></ul>");
    hub.Open();
    Search(hub, "x");
    const VideoConfig* found = hub.hub().searchWebView->vclCache.Find(kSong);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->title, "New shape");
    // "2:10" is 2 * 60 + 10 seconds, so the length goes through the same parsing as on the usual
    // page.
    EXPECT_EQ(found->sec, 130);
}

TEST(HubSearchTest, APageOfAVideoNoLongerAvailableNeverShowsThePlayButton) {
    // The notice has to be recognised in English and in Japanese.
    for (const std::string notice : {"Sorry, this video is no longer available.", "この動画は利用できません"}) {
        HubSession hub;
        hub.site().SetPage("/videos/search", SearchSite::ResultPage({}));
        hub.Open();
        Search(hub, "x");
        // Swapped in after the search, so the preview differs from one that does offer the button
        // just by the added notice.
        hub.site().SetPage("/videos/search", SearchSite::PreviewPage(kSong, "Gone", "1:00", "<p>" + notice + "</p>"));
        Follow(hub, "/videos/search?view=detail&mid=" + kSong);
        EXPECT_FALSE(hub.Shown("bPlayWeb")) << notice;
    }
}

TEST(HubSearchTest, ClosingHidesTheViewAndABlankWordSearchesNothing) {
    HubSession hub;
    hub.site().SetPage("/videos/search", SearchSite::ResultPage({}));
    hub.Open();
    Search(hub, "   ");
    // Nothing at all may reach the site, and with an empty hot list no thumbnail request can
    // disturb this check.
    EXPECT_TRUE(hub.site().requests().empty());
    EXPECT_FALSE(hub.Shown("WebPanel"));

    Search(hub, "x");
    ASSERT_TRUE(hub.Shown("bCloseWeb"));
    hub.Click("bCloseWeb");
    EXPECT_FALSE(hub.Shown("WebPanel"));
    // The panel and the web view are hidden separately, so both are checked. The view object
    // outlives the closing and can still be asked.
    EXPECT_FALSE(hub.webView().isVisible());
}

TEST(HubSearchTest, AWatchAddressTypedIntoTheFieldGoesStraightToThePanel) {
    HubSession hub;
    hub.Open();
    Search(hub, "https://www.youtube.com/watch?v=" + kOther);
    // The address is recognised as a video before any search is made. No thumbnail is registered
    // for kOther, so the test looks at the panel and the save store and not at the rows.
    EXPECT_EQ(hub.site().CountRequests("/videos/"), 0);
    EXPECT_TRUE(hub.Shown("PlayModePanel"));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), kOther);
    EXPECT_TRUE(HistoryFavorite::GetInstance().IsFavorite(kOther));
}

TEST(HubSearchTest, OfflineTheSearchShowsTheNetworkDialog) {
    HubSession hub;
    hub.Open();
    engine::Application::SetReachabilityOverride(0);
    hub.driver().TypeInto("inputField", "x", false);
    hub.Click("bSearch");
    // A few frames instead of Settle, which would wait for the open dialog to go away.
    hub.app().RunFrames(5);
    EXPECT_TRUE(hub.Shown("NetErrorPanel"));
    EXPECT_TRUE(hub.site().requests().empty());
}

}  // namespace
}  // namespace korvane
