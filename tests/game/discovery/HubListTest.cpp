// The hub's list and tabs on the real hub scene, headless, with the thumbnail host on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/VideoNode.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"
#include "tests/game/discovery/HubSession.h"

namespace korvane {
namespace {

using test::HubSession;
using Tab = ScrollNodePanel::Tab;

// Pads n to two digits and the whole to 11 characters, the length of a YouTube video id:
// Vid("hot", 3) gives "hot03xxxxxx". A stem of more than nine characters would lose digits to the
// cut, and ids of that stem could collide.
std::string Vid(const std::string& stem, int n) {
    std::string id = stem + (n < 10 ? "0" : "") + std::to_string(n);
    id.resize(11, 'x');
    return id;
}

std::vector<VideoConfig> HotVideos(int count) {
    std::vector<VideoConfig> videos;
    for (int i = 0; i < count; ++i) videos.push_back({Vid("hot", i), "Hot video " + std::to_string(i), 60.0f + i, ""});
    return videos;
}

std::string ThumbnailPath(const std::string& vid) { return "/vi/" + vid + "/0.jpg"; }

TEST(HubListTest, HotListsTheRemoteListAndFetchesThumbnailsOnlyNearTheView) {
    // Twelve videos make more rows than the view reaches at first, which the checks on asked below
    // depend on. The second one gets no picture on the site, and since it stands near the top its
    // row is already gone before any scrolling.
    const std::vector<VideoConfig> hot = HotVideos(12);
    HubSession hub(hot);
    for (const VideoConfig& vc : hot)
        if (vc.vid != hot[1].vid) hub.site().AddThumbnail(vc.vid);
    hub.Open();

    // Every video but the one whose thumbnail is missing, in the list's order.
    std::vector<std::string> expected;
    for (const VideoConfig& vc : hot)
        if (vc.vid != hot[1].vid) expected.push_back(vc.vid);
    // An ASSERT, because the next line indexes the first title and an empty list would make that
    // access invalid.
    ASSERT_EQ(hub.RowVids(), expected);
    EXPECT_EQ(hub.RowTitles()[0], "Hot video 0");

    // Only rows within reach of the view have asked for their picture.
    std::set<std::string> near, asked;
    for (VideoNode* node : hub.hub().scrollNodePanel->Nodes()) {
        // The parent's y changes as the list scrolls and the row's y is its place inside that
        // parent, so the sum tells how far the row is from the view. Rows lower down have smaller
        // values, hence near means at or above the reach.
        const float y = Util::LocalPosY(node->transform()->parent()) + Util::LocalPosY(node->transform());
        if (y >= VideoNode::thumbnailReach) near.insert(node->vid);
        if (hub.site().WasRequested(ThumbnailPath(node->vid))) asked.insert(node->vid);
        // Checked in both directions: a requested picture must have arrived by now, and a row that
        // asked for nothing must have no texture.
        EXPECT_EQ(node->thumbnail->texture != nullptr, asked.contains(node->vid)) << node->vid;
        // Kept at one size whatever the service sent.
        if (node->thumbnail->texture) {
            EXPECT_EQ(node->thumbnail->texture->width(), VideoNode::thumbnailPixels);
            EXPECT_EQ(node->thumbnail->texture->height(), VideoNode::thumbnailPixels);
        }
    }
    EXPECT_EQ(asked, near);
    // Equality with near would also hold if all rows, or none, had asked. The two bounds rule that
    // out: fewer than the 11 rows, but more than two.
    EXPECT_LT(asked.size(), expected.size());
    EXPECT_GT(asked.size(), 2u);

    // Scrolled to the end, every row has its picture.
    hub.hub().scrollNodePanel->scrollRect->SetVerticalNormalizedPosition(0);
    // Scrolling only brings the lower rows within reach; their requests still need frames to start
    // and be answered.
    hub.Settle();
    for (const std::string& vid : expected) EXPECT_TRUE(hub.site().WasRequested(ThumbnailPath(vid))) << vid;
    // Eleven pictures for the rows plus the one failed request for hot[1] make 12, so no picture
    // is fetched a second time when its row comes back into reach.
    EXPECT_EQ(hub.site().CountRequests("/vi/"), static_cast<int>(hot.size()));
}

TEST(HubListTest, TheHotListFollowsTheDeviceLanguageAndAMissingListListsNothing) {
    struct Case {
        std::string language, config;
        std::vector<std::string> rows;
    };
    const std::string en = HubSession::HotListJson({{Vid("en", 1), "English", 60, ""}});
    // The second entry's id contains a space and is not 11 characters long, so the Japanese case
    // also expects a malformed entry to be left out of the rows.
    const std::string ja = HubSession::HotListJson({{Vid("ja", 1), "日本語", 60, ""}, {"bad id", "Bad", 60, ""}});
    // The first two cases share one configuration and differ in language alone. The third has no
    // list for its language and must not fall back to the Japanese one; the fourth has a string
    // where the list should be. Both expect an empty hub and no failure.
    const Case cases[] = {
        {"en_US.UTF-8", "{\"HotEn\":" + en + ",\"HotJp\":" + ja + "}", {Vid("en", 1)}},
        {"ja_JP.UTF-8", "{\"HotEn\":" + en + ",\"HotJp\":" + ja + "}", {Vid("ja", 1)}},
        {"en_US.UTF-8", "{\"HotJp\":" + ja + "}", {}},
        {"en_US.UTF-8", "{\"HotEn\":\"not a list\"}", {}},
    };
    for (const Case& c : cases) {
        HubSession hub({}, c.language);
        // The session's seam hands over this member at the moment the hub asks, so replacing it
        // after construction works as long as it happens before Open. Parse must succeed here,
        // since its result is dereferenced unchecked.
        hub.remoteConfig = *RemoteConfigSet::Parse(c.config);
        for (const std::string& vid : c.rows) hub.site().AddThumbnail(vid);
        hub.Open();
        EXPECT_EQ(hub.RowVids(), c.rows) << c.language << " " << c.config;
    }
}

TEST(HubListTest, FavouritesListStoredVideosUnderTwentyMinutesAndAShownTabIsNotRefilled) {
    // Constructed before anything is stored, because the constructor resets the save store and
    // would wipe the records and favourites below.
    HubSession hub;
    const std::string shortVid = Vid("short", 1), longVid = Vid("long", 1), bareVid = Vid("bare", 1);
    // 25 * 60 is 1500 s, over the 1200 s that make twenty minutes, while 200 s is well under.
    // bareVid gets no record at all, which must not keep it out of the list.
    for (const auto& [vid, sec] : {std::pair{shortVid, 200.0f}, std::pair{longVid, 25 * 60.0f}}) {
        VideoNotesData record;
        record.vid = vid;
        record.title = "Stored " + vid;
        record.sec = sec;
        ASSERT_TRUE(record.Save());
    }
    HistoryFavorite history = HistoryFavorite::GetInstance();
    // The order of this loop is what the row check reads back in reverse: bare, long, short are
    // marked in turn, so short comes first and bare last.
    for (const std::string& vid : {bareVid, longVid, shortVid}) ASSERT_TRUE(history.SetFavorite(vid, true));
    // All three get a picture, so a missing row can't be blamed on a missing thumbnail, which also
    // removes a row.
    for (const std::string& vid : {shortVid, longVid, bareVid}) hub.site().AddThumbnail(vid);
    hub.Open();

    hub.Click("tabZaviRizi");
    hub.Settle();
    EXPECT_EQ(ScrollNodePanel::lastTab, Tab::ZaviRizi);
    // Most recent favourite first; the 25-minute video has no row.
    EXPECT_EQ(hub.RowVids(), (std::vector<std::string>{shortVid, bareVid}));
    EXPECT_EQ(hub.RowTitles()[0], "Stored " + shortVid);

    // The node pointers are kept, not the ids, because a refill with the same videos would give
    // equal ids but new nodes.
    const std::vector<VideoNode*> before = hub.hub().scrollNodePanel->Nodes();
    hub.app().RunFrames(60);
    // Sixty frames are one second of game time at the session's 1/60 s step, and opening and
    // filling the list took frames before that. The assertion makes sure the second click really
    // falls more than a second after the scene was loaded.
    ASSERT_GT(engine::Time::timeSinceLevelLoad(), 1.0f);
    hub.Click("tabZaviRizi");
    // Has to be looked at before Settle, which waits until no dialog is open and would hide the
    // evidence of a fill.
    EXPECT_FALSE(hub.Shown("PanelWaitMask")) << "a fill shows its mask";
    hub.Settle();
    EXPECT_EQ(hub.hub().scrollNodePanel->Nodes(), before);
}

TEST(HubListTest, TheHubShowsTheTotalPointsAndSettingsAndReturnsToThePanelUnlessOnTheBeatsTab) {
    struct Case {
        Tab lastTab;
        Game::Mode mode;
        bool panel;
    };
    // The last tab decides the outcome and the mode does not: both VezaZivi rows expect no panel,
    // one with each mode used here.
    const Case cases[] = {{Tab::Hot, Game::Mode::AutoGenerate, true},
                          {Tab::ZaviRizi, Game::Mode::EditStep, true},
                          {Tab::VezaZivi, Game::Mode::EditStep, false},
                          {Tab::VezaZivi, Game::Mode::AutoGenerate, false}};
    for (const Case& c : cases) {
        // A new session for each case. The tab, the stored values and the Load call must all
        // follow it, since its constructor puts the hub's static state and the save store back to
        // their starting values.
        HubSession hub;
        EJSaveData::SetInt(SaveKey::totalPoints, 1234);
        EJSaveData::SetString(SaveKey::vid, "korvDemo001");
        ScrollNodePanel::lastTab = c.lastTab;
        SearchWebScene::Load(true, c.mode);
        hub.Open();
        EXPECT_EQ(hub.Shown("PlayModePanel"), c.panel)
            << static_cast<int>(c.lastTab) << " " << static_cast<int>(c.mode);
        EXPECT_EQ(hub.hub().totalPts->text, "Total Pts 1234");
    }
    // The stored 1234 of the last case is gone with its session, so this one shows what an absent
    // total looks like: 0.
    HubSession fresh;
    fresh.Open();
    EXPECT_EQ(fresh.hub().totalPts->text, "Total Pts 0");
    // Without an account the name button stays hidden; the settings button opens the settings.
    EXPECT_FALSE(fresh.Shown("bUserName"));
    fresh.Click("bSettings");
    EXPECT_TRUE(fresh.Shown("PanelSettings"));
}

TEST(HubListTest, WithoutAnAccountTheBeatsTabCreateAndFindAreHidden) {
    for (const bool account : {false, true}) {
        HubSession hub;
        // Set after the session exists, because its constructor replaces all seams with default
        // ones. The false case leaves the default in place, so it also checks that the default
        // means no account.
        if (account) SearchWebScene::seams.accountExists = [] { return true; };
        EJSaveData::SetString(SaveKey::vid, "korvDemo001");
        SearchWebScene::Load(true, Game::Mode::AutoGenerate);
        hub.Open();
        EXPECT_EQ(hub.Shown("tabVezaZivi"), account);
        EXPECT_EQ(hub.Shown("bCreate"), account);
        EXPECT_EQ(hub.Shown("bFind"), account);
        // Expected hidden in both rounds; an account alone does not bring this button up.
        EXPECT_FALSE(hub.Shown("bSwitchBeat"));
    }
}

TEST(HubListTest, ASignUpAfterTheSecondPlayOpensTheFavouritesAndShowsTheNameOnceLoggedIn) {
    HubSession hub;
    std::function<void()> login;
    SearchWebScene::seams.accountExists = [] { return true; };
    // Keeps the callback instead of calling it, so the test can look at the hub while the sign-up
    // is still open and finish the login when it chooses. Returning true reports the account as
    // being created.
    SearchWebScene::seams.createAccount = [&login](std::function<void()> onLogin) {
        login = std::move(onLogin);
        return true;
    };
    SearchWebScene::seams.playerName = [] { return "Player One"; };
    // Experience exactly at the unlock value, the lowest that should start the sign-up.
    EJSaveData::SetInt(SaveKey::exp, SearchWebScene::UnlockUGC);
    EJSaveData::SetString(SaveKey::vid, "korvDemo001");
    SearchWebScene::Load(true, Game::Mode::AutoGenerate);
    hub.Open();
    EXPECT_FALSE(hub.Shown("PlayModePanel")) << "a new account's name dialog comes first";
    // The session started on Hot and the test clicks no tab, so the hub itself made this change.
    EXPECT_EQ(ScrollNodePanel::lastTab, Tab::ZaviRizi);
    EXPECT_FALSE(hub.Shown("bUserName"));
    // Proves that the hub called createAccount. Without the ASSERT, calling an empty std::function
    // would throw.
    ASSERT_TRUE(login);
    // No frame runs between this call and the checks, so the name and its button have to be
    // updated inside the callback itself.
    login();
    EXPECT_TRUE(hub.Shown("bUserName"));
    EXPECT_EQ(hub.hub().userName->text, "Player One");
}

TEST(HubListTest, WithAnAccountHotListsThreePicksThenTheHotBeatsOrTheWholeListWhenNoLoginComes) {
    const std::vector<VideoConfig> hot = HotVideos(5);
    // Holds two kinds of duplicate. The first beat has the id of a pick and must still be listed,
    // while the second "beat 1" repeats an id within the beats and must be dropped. Four beats
    // thus become three rows after the three picks, six in all.
    const std::vector<VideoConfig> beats = {{hot[0].vid, "Beat of pick 0", 90, ""},
                                            {Vid("beat", 1), "Beat 1", 90, ""},
                                            {Vid("beat", 1), "Beat 1 again", 90, ""},
                                            {Vid("beat", 2), "Beat 2", 90, ""}};
    for (const bool logsIn : {true, false}) {
        HubSession hub(hot);
        for (const VideoConfig& vc : hot) hub.site().AddThumbnail(vc.vid);
        for (const VideoConfig& vc : beats) hub.site().AddThumbnail(vc.vid);
        int searches = 0;
        SearchWebScene::seams.accountExists = [] { return true; };
        SearchWebScene::seams.accountLoggedIn = [logsIn] { return logsIn; };
        SearchWebScene::seams.searchHotBeats = [&](std::function<void(std::vector<VideoConfig>)> onResult) {
            ++searches;
            onResult(beats);
        };
        // Loads the scene directly because Open would go on to Settle, whose 900 frames are 15 s
        // of game time, and the waiting state would be over before it could be checked.
        engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
        hub.app().RunFrames(5);
        if (!logsIn) {
            // Waiting for the login, the mask stays; after 15 s the remote list alone is listed.
            EXPECT_TRUE(hub.RowVids().empty());
            EXPECT_TRUE(hub.Shown("PanelWaitMask"));
            // With the five frames above this makes 845, about 14.1 s, still short of the 15 s
            // limit. The 120 frames after the checks bring it to 965, about 16.1 s, safely past
            // it.
            hub.app().RunFrames(14 * 60);
            EXPECT_TRUE(hub.RowVids().empty());
            EXPECT_TRUE(hub.Shown("PanelWaitMask"));
            hub.app().RunFrames(2 * 60);
        }
        hub.Settle();
        EXPECT_FALSE(hub.Shown("PanelWaitMask")) << logsIn;
        std::vector<std::string> expected;
        if (logsIn) expected = {hot[0].vid, hot[1].vid, hot[2].vid, hot[0].vid, Vid("beat", 1), Vid("beat", 2)};
        else
            for (const VideoConfig& vc : hot) expected.push_back(vc.vid);
        EXPECT_EQ(hub.RowVids(), expected) << logsIn;
        // Without a login the beats must not even be searched for; with one, a single search has
        // to do.
        EXPECT_EQ(searches, logsIn ? 1 : 0);
    }
}

TEST(HubListTest, OfflineTheHubOpensOnTheVideosOfThisComputerAndTheyPlay) {
    // The session has a remote hot list, so an offline hub that still showed it would fail the row
    // check.
    HubSession hub(HotVideos(3));
    // A video the player added to the library earlier, with its record.
    const std::string added = Vid("added", 1);
    std::filesystem::create_directories(VideoLibrary::LibraryFolder());
    // The file is named after the video's id, the same id its record is stored under; that ties
    // the title "My own video" to the file. copy_file throws if the target already exists.
    std::filesystem::copy_file(VideoLibrary::Find("korvDemo002")->pictureUrl,
                               VideoLibrary::LibraryFolder() + "/" + added + ".mp4");
    VideoNotesData record;
    record.vid = added;
    record.title = "My own video";
    record.sec = 42;
    ASSERT_TRUE(record.Save());
    // Comes after the session's constructor, which sets the override to online, and before Open,
    // so that the hub starts without a network.
    engine::Application::SetReachabilityOverride(0);
    hub.Open();

    EXPECT_TRUE(hub.Shown("offlineLine"));
    EXPECT_EQ(hub.RowVids(), (std::vector<std::string>{"korvDemo001", "korvDemo002", added}));
    EXPECT_EQ(hub.RowTitles()[2], "My own video");
    EXPECT_EQ(ScrollNodePanel::lastTab, Tab::Hot) << "the player's tab is kept for when the network is back";
    // The tab shown is the one marked as chosen.
    ScrollNodePanel& panel = *hub.hub().scrollNodePanel;
    auto tabColor = [](Button* tab) { return tab->GetComponent<Image>()->color; };
    // Only the local tab is black. The other two are compared with each other and with it, so the
    // test does not fix the colour of tabs that aren't chosen.
    EXPECT_EQ(tabColor(panel.tabLocal), Color(0, 0, 0, 1));
    EXPECT_EQ(tabColor(panel.tabHot), tabColor(panel.tabVezaZivi));
    EXPECT_NE(tabColor(panel.tabHot), tabColor(panel.tabLocal));
    // Local rows are listed without asking the thumbnail host, so the missing network can't remove
    // them the way a failed picture removes an online row.
    EXPECT_EQ(hub.site().CountRequests("/vi/"), 0);

    // The online tabs ask for the network; Escape closes the dialog and the list stays.
    hub.Click("tabHot");
    ASSERT_TRUE(hub.Shown("NetErrorPanel"));
    hub.driver().PressKey(engine::KeyCode::Escape);
    hub.app().RunFrames(2);
    EXPECT_FALSE(hub.Shown("NetErrorPanel"));
    EXPECT_EQ(hub.RowVids().size(), 3u);

    // A local row plays without the network.
    hub.Click("VideoNode");
    ASSERT_TRUE(hub.Shown("PlayModePanel"));
    // The click names a widget, not a video, and the first row answers it.
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), "korvDemo001");
    EXPECT_FALSE(hub.Shown("bWebLink"));
    hub.Click("bPlay");
    hub.Click("bNormal");
    hub.Click("bAnywhere");
    EXPECT_FALSE(hub.Shown("NetErrorPanel"));
    // The wait is ten frames at most: starting the play must not hang on a request that can't be
    // answered.
    ASSERT_TRUE(
        hub.RunUntil([] { return engine::SceneManager::activeSceneName() == PlaySceneBuilder::sceneName; }, 10));
}

}  // namespace
}  // namespace korvane
