// The hub as the game connects it to the community: the account made on the hub's start, the Hot
// tab's newest beats, the liked beats' rows and their play, and the play-mode panel's community list
// and create panel, against the built korvane-server on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/community/FindUGCPanel.h"
#include "game/community/InputNamePanel.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/VideoNode.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/PlayFabClient.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/SearchWebSceneBuilder.h"
#include "game/session/Game.h"
#include "tests/game/discovery/HubSession.h"
#include "tests/support/CatalogPlayer.h"
#include "tests/support/CatalogTestServer.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/ScriptedPlayFab.h"

namespace korvane {
namespace {

using test::CatalogPlayer;
using test::HubSession;
using Tab = ScrollNodePanel::Tab;

// Plays the hub as a whole against a local catalog server that other players have filled with
// beats, and checks the rows, the panels and the saved values that follow. The fixture starts the
// server, points the build settings at it and connects the community before a scene is loaded;
// each test then publishes, likes or reviews beats first and opens the hub afterwards. PFUser::I,
// ScrollNodePanel::lastTab and the save data are shared static state, which the tests set to
// choose how the hub opens. Vid fills a stem up to 11 characters, so "hot0" becomes "hot0xxxxxxx",
// and would cut a longer one.
std::string Vid(const std::string& stem) {
    std::string id = stem;
    id.resize(11, 'x');
    return id;
}

// Four remote picks, one more than the Hot tab is expected to show beside the beats' videos, so
// that "Hot 3" must be missing from its rows.
const std::vector<VideoConfig> kHot = {{Vid("hot0"), "Hot 0", 60, ""},
                                       {Vid("hot1"), "Hot 1", 61, ""},
                                       {Vid("hot2"), "Hot 2", 62, ""},
                                       {Vid("hot3"), "Hot 3", 63, ""}};

// The creator is stored in the beat and need not match the account that publishes it, so one
// player can publish beats by "Ren" and "Pia". sec is the beat's length, vsec the video's.
struct Beat {
    std::string vid, title, creator;
    double level = 0.5;
    int sec = 95;
    std::string vtitle;
    int vsec = 200;
};

class HubCommunityFlowTest : public ::testing::Test {
protected:
    // Failure to start throws, because gtest's fatal assertions cannot be used in a constructor.
    // The base URL is taken from the server once it has started, and both settings are in place
    // before ConnectCommunity.
    HubCommunityFlowTest() : server(hub.app()) {
        FindUGCPanel::ResetStatics();
        if (!server.Start()) throw std::runtime_error("korvane-server did not start");
        titleId.emplace("playFabTitleId", "local");
        baseUrl.emplace("playFabBaseUrl", server.baseUrl());
        SearchWebSceneBuilder::ConnectCommunity();
        // Puts the experience exactly at the value that unlocks the community features.
        EJSaveData::SetInt(SaveKey::exp, SearchWebScene::UnlockUGC);
        for (const VideoConfig& vc : kHot) hub.site().AddThumbnail(vc.vid);
    }
    ~HubCommunityFlowTest() override {
        if (PFUser::I) GameObject::Destroy(PFUser::I->gameObject());
        hub.app().RunFrames(1);
        FindUGCPanel::ResetStatics();
    }

    // Another player's beat, published straight on the client as the game's upload does: its id.
    std::string Publish(CatalogPlayer& player, const Beat& beat) {
        hub.site().AddThumbnail(beat.vid);
        playfab::CatalogItem item;
        item.Type = "ugc";
        item.Title = {{"neutral", beat.title}};
        // The same description that an upload gets when the player leaves the field empty.
        item.Description = {{"neutral", "-"}};
        item.ContentType = "Beat";
        PFBeat::BeatDisplayProps props;
        props.vid = beat.vid;
        props.level = beat.level;
        props.sec = beat.sec;
        props.creator = beat.creator;
        props.vtitle = beat.vtitle;
        props.vsec = beat.vsec;
        item.DisplayProperties = props.ToJson();
        return player.Publish(hub.app(), item, kSheet);
    }
    CatalogPlayer OtherPlayer(const std::string& customId) { return CatalogPlayer::LogIn(hub.app(), customId); }
    void Review(CatalogPlayer& player, const std::string& itemId, int rating) {
        player.Review(hub.app(), itemId, rating);
    }

    // Opens the hub as a player who signed up before (the stored name logs in without a dialog).
    void OpenAsReturningPlayer() {
        // Must be stored before the hub opens, or the hub would ask for a name instead of logging
        // in.
        EJSaveData::SetString(SaveKey::pfNameStored, "Hubber");
        hub.Open();
        ASSERT_TRUE(hub.RunUntil([] { return PFUser::I && PFUser::I->loginResult.has_value(); }, 1500));
        hub.Settle();
    }
    // Touches the middle of an element, found as the mean of two opposite corners: (100, 200) and
    // (300, 260) give (200, 230). The layout is updated first, so that rows just added already
    // have their final place. A failed assertion leaves only this function, not the calling test.
    void Touch(Transform* element) {
        auto* rt = dynamic_cast<RectTransform*>(element);
        ASSERT_NE(rt, nullptr);
        UiSystem::UpdateLayout();
        Vector2 corners[4];
        Canvas::ScreenCorners(*rt, corners);
        hub.driver().TouchAt((corners[0] + corners[2]) * 0.5f);
        hub.app().RunFrames(1);
    }
    // Looks at the direct children of the canvas only. A count of 1 shows that opening a panel
    // again did not leave a second one behind.
    static int CanvasChildrenNamed(const std::string& name) {
        Transform* canvas = GameObject::Find("Canvas")->transform();
        int count = 0;
        for (int i = 0; i < canvas->childCount(); ++i) count += canvas->GetChild(i)->gameObject()->name == name;
        return count;
    }

    // The content of each beat published here; the play test expects it back character for
    // character, spaces included.
    static constexpr const char* kSheet = "2,1000,1,1,0,0,  1,3000,0,0,0,0,  ";
    // The order of these members matters: the server is built on hub's app, so hub must come
    // first. They are destroyed in reverse, the settings before the server and the server before
    // hub.
    HubSession hub{kHot};
    test::CatalogTestServer server;
    std::optional<test::ScopedBuildSetting> titleId, baseUrl;
};

TEST_F(HubCommunityFlowTest, ANewPlayerSignsUpOnTheHubAndTheHotTabAddsTheNewestBeatsVideos) {
    auto maker = OtherPlayer("maker");
    // The newest first in the catalog: B (again), a remote pick's video, B, C.
    Publish(maker, {Vid("vidC"), "C", "maker", 0.5, 95, "Video C", 150});
    // Shares its video with "B new", which is published later; the video must be listed once,
    // under the newer beat's title.
    Publish(maker, {Vid("vidB"), "B old", "maker", 0.5, 95, "Video B old", 140});
    Publish(maker, {Vid("hot1"), "On a pick", "maker", 0.5, 95, "Hot 1 again", 61});
    Publish(maker, {Vid("vidB"), "B new", "maker", 0.5, 95, "Video B", 140});

    // Loaded directly and not through OpenAsReturningPlayer, since no name may be stored if the
    // sign-up dialog is to appear.
    engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
    ASSERT_TRUE(hub.RunUntil([] { return GameObject::Find("PanelInputName") != nullptr; }, 60));
    EXPECT_TRUE(hub.hub().signUp);
    EXPECT_EQ(ScrollNodePanel::lastTab, Tab::ZaviRizi);
    EXPECT_FALSE(hub.hub().bUserName->gameObject()->activeSelf());
    // The ZaviRizi tab's short mask goes first.
    ASSERT_TRUE(hub.RunUntil([] { return GameObject::Find("PanelWaitMask") == nullptr; }));
    // Hands the name to the dialog as the end of an edit would, before OK is pressed.
    GameObject::Find("PanelInputName")->GetComponent<InputNamePanel>()->OnEndEdit("Hubber");
    hub.Click("buttonOK");
    EXPECT_FALSE(hub.Shown("PanelInputName"));
    ASSERT_TRUE(hub.RunUntil([] { return PFUser::I && PFUser::I->loginResult.has_value(); }, 1500));
    hub.Settle();
    EXPECT_EQ(hub.hub().userName->text, "Hubber");
    EXPECT_TRUE(hub.hub().bUserName->gameObject()->activeSelf());
    EXPECT_TRUE(hub.hub().scrollNodePanel->tabVezaZivi->gameObject()->activeSelf());

    hub.Click("tabHot");
    hub.Settle();
    // The first three remote picks, then each beat video once; a pick's video comes again.
    EXPECT_EQ(hub.RowVids(),
              (std::vector<std::string>{Vid("hot0"), Vid("hot1"), Vid("hot2"), Vid("vidB"), Vid("hot1"), Vid("vidC")}));
    EXPECT_EQ(hub.RowTitles(),
              (std::vector<std::string>{"Hot 0", "Hot 1", "Hot 2", "Video B", "Hot 1 again", "Video C"}));
}

TEST_F(HubCommunityFlowTest, LikedBeatsShowBeatRowsAndChoosingOnePlaysIt) {
    auto maker = OtherPlayer("maker");
    const std::string rated = Publish(maker, {Vid("vidR"), "Rated beat", "Ren", 0.7, 125, "Neutral video R", 300});
    const std::string plain = Publish(maker, {Vid("vidP"), "Plain beat", "Pia", 0.5, 95, "Video P", 200});
    auto fan = OtherPlayer("fan");
    Review(fan, rated, 4);
    // The newest like is listed first, so liking the plain beat before the rated one puts the
    // rated one on top.
    ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(plain, true));
    ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(rated, true));
    ScrollNodePanel::lastTab = Tab::VezaZivi;
    OpenAsReturningPlayer();
    // Waits for both rows before settling, since the liked beats are asked for one by one.
    ASSERT_TRUE(hub.RunUntil([&] { return hub.hub().scrollNodePanel->Nodes().size() == 2; }));
    hub.Settle();

    struct Row {
        std::string title, creator, time, level;
        std::optional<std::string> rate;  // shown only for a rated beat
    };
    // The time is the beat's own: 125 s gives "2:05" and 95 s gives "1:35", whatever the video's
    // 300 or 200. One review of 4 gives "4.0"; without a review the rate is hidden.
    const std::vector<Row> expected = {{"Rated beat", "Ren", "2:05", "Lv:6", "4.0"},
                                       {"Plain beat", "Pia", "1:35", "Lv:4", std::nullopt}};
    const std::vector<VideoNode*> nodes = hub.hub().scrollNodePanel->Nodes();
    ASSERT_EQ(nodes.size(), expected.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_TRUE(nodes[i]->lovedBeat);
        EXPECT_EQ(nodes[i]->title->text, expected[i].title);
        EXPECT_EQ(nodes[i]->beat->text, expected[i].creator);
        EXPECT_EQ(nodes[i]->time->text, expected[i].time);
        EXPECT_EQ(nodes[i]->level->text, expected[i].level);
        EXPECT_EQ(nodes[i]->rate->gameObject()->activeSelf(), expected[i].rate.has_value());
        if (expected[i].rate) {
            EXPECT_EQ(nodes[i]->rate->text, *expected[i].rate);
        }
    }

    // Touching a liked row goes straight to play, without the play-mode panel. The saved title and
    // length are those of the beat, not of its video.
    Touch(nodes[0]->transform());
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), Vid("vidR"));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "Rated beat");
    EXPECT_FLOAT_EQ(EJSaveData::GetFloat(SaveKey::vSec), 125);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcBeatId), rated);
    // The scene changes some time after the touch; the sheet and the creator's name are read once
    // it is active.
    ASSERT_TRUE(hub.RunUntil([] { return engine::SceneManager::activeSceneName() == PlaySceneBuilder::sceneName; }));
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::UGCBeat);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcBeatCSV), kSheet);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcCreatorName), "Ren");
}

TEST_F(HubCommunityFlowTest, FiveLikedBeatsAreAskedForTwoTenthsOfASecondApartUnderAMaskOf1_3Seconds) {
    auto maker = OtherPlayer("maker");
    std::vector<std::string> liked;
    for (int i = 0; i < 5; ++i)
        liked.push_back(
            Publish(maker, {Vid("vid" + std::to_string(i)), "Liked " + std::to_string(i), "maker", 0.5, 95, "", 100}));
    // The newest like comes first in the list.
    for (auto it = liked.rbegin(); it != liked.rend(); ++it)
        ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(*it, true));
    // Liking in reverse order puts the list back into the order of publishing, which the row
    // titles at the end rely on.
    ASSERT_EQ(BeatFavDis::GetInstance().favorites, liked);
    EXPECT_FLOAT_EQ(ScrollNodePanel::FavoritesMaskSeconds(5), 1.3f);
    // The mask does not grow with the number of likes without end: at 0.2 s a step the last of 20
    // requests has its slot at 3.8 s, well after the mask's 2.0 s.
    EXPECT_FLOAT_EQ(ScrollNodePanel::FavoritesMaskSeconds(20), 2.0f);
    // The catalog seen through a recording proxy, so that each request's arrival can be timed.
    test::CatalogProxy proxy(server.baseUrl());
    baseUrl.reset();
    baseUrl.emplace("playFabBaseUrl", proxy.BaseUrl());
    // Opens on another tab, so that the liked beats are not asked for until the clock below has
    // started.
    ScrollNodePanel::lastTab = Tab::Hot;
    OpenAsReturningPlayer();
    // The opening's own mask must be gone, or its end would be taken for that of the favorites'
    // mask.
    ASSERT_TRUE(hub.RunUntil([&] { return !hub.Shown("PanelWaitMask"); }));

    // Drops the requests made while opening, so that the count below starts at 0.
    proxy.ClearSeen();
    const double start = Time::realtimeSinceStartup();
    hub.hub().scrollNodePanel->OnTabVezaZivi();
    std::vector<double> sentAt;
    double maskGoneAt = -1;
    // The condition also does the measuring: each time it is checked it gives newly arrived
    // requests the current time and notes the first moment without a mask. It ends only when the
    // mask is gone and all rows are there, whichever comes last.
    ASSERT_TRUE(hub.RunUntil(
        [&] {
            const double now = Time::realtimeSinceStartup() - start;
            while (static_cast<int>(sentAt.size()) < proxy.Count("POST", "/Catalog/GetItem")) sentAt.push_back(now);
            if (maskGoneAt < 0 && !hub.Shown("PanelWaitMask")) maskGoneAt = now;
            return maskGoneAt >= 0 && hub.hub().scrollNodePanel->Nodes().size() == liked.size();
        },
        1500));
    ASSERT_EQ(sentAt.size(), liked.size());
    // Never before its slot; seen by the server a few frames after it, more on a loaded machine.
    for (size_t k = 0; k < sentAt.size(); ++k) {
        // For k = 3 the request must arrive from 0.6 s on and before 0.9 s.
        EXPECT_GE(sentAt[k], ScrollNodePanel::favoriteStepSec * k) << k;
        EXPECT_LT(sentAt[k], ScrollNodePanel::favoriteStepSec * k + 0.3) << k;
    }
    EXPECT_GE(maskGoneAt, 1.3);
    EXPECT_LT(maskGoneAt, 1.6);
    std::vector<std::string> titles;
    for (VideoNode* node : hub.hub().scrollNodePanel->Nodes()) titles.push_back(node->title->text);
    EXPECT_EQ(titles, (std::vector<std::string>{"Liked 0", "Liked 1", "Liked 2", "Liked 3", "Liked 4"}));
}

TEST_F(HubCommunityFlowTest, LikedBeatsStillOnTheirWayStayOutOfTheNextTab) {
    auto maker = OtherPlayer("maker");
    std::vector<std::string> liked;
    for (const char* stem : {"vidL", "vidM", "vidN"})
        liked.push_back(Publish(maker, {Vid(stem), stem, "maker", 0.5, 95, stem, 100}));
    // The likes are given in the order of publishing, so the last one, "vidN", is the first to be
    // asked for.
    for (const std::string& id : liked) ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(id, true));
    ScrollNodePanel::lastTab = Tab::VezaZivi;
    // The steps of OpenAsReturningPlayer without its Settle, which would let the liked beats
    // arrive before the tab is changed.
    EJSaveData::SetString(SaveKey::pfNameStored, "Hubber");
    engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
    ASSERT_TRUE(hub.RunUntil([] { return PFUser::I && PFUser::I->loginResult.has_value(); }, 1500));
    // The Hot tab, pressed while the liked beats are still being fetched (the mask is passed by).
    hub.hub().scrollNodePanel->OnTabHot();
    hub.Settle();
    // A late answer must not add its row to the tab now shown. The same videos may appear, but as
    // the Hot tab's newest beats and not as liked ones.
    for (VideoNode* node : hub.hub().scrollNodePanel->Nodes()) EXPECT_FALSE(node->lovedBeat) << node->vid;
    EXPECT_EQ(hub.RowVids(),
              (std::vector<std::string>{Vid("hot0"), Vid("hot1"), Vid("hot2"), Vid("vidN"), Vid("vidM"), Vid("vidL")}));
}

TEST_F(HubCommunityFlowTest, ThePlayModePanelOpensTheCommunityListAgainAfterBackAndTheCreatePanel) {
    OpenAsReturningPlayer();
    ASSERT_FALSE(hub.RowVids().empty());
    hub.Click("VideoNode");
    ASSERT_TRUE(hub.Shown("PlayModePanel"));
    ASSERT_TRUE(hub.hub().playModePanel->bFind->gameObject()->activeSelf());

    // The second round shows that Back leaves the play-mode panel able to open the list again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        hub.Click("bFind");
        hub.Settle();
        EXPECT_EQ(Game::GetGameMode(), Game::Mode::UGCBeat);
        ASSERT_TRUE(hub.Shown("FindUGCPanel"));
        EXPECT_EQ(CanvasChildrenNamed("FindUGCPanel"), 1);
        auto* panel = GameObject::Find("FindUGCPanel")->GetComponent<FindUGCPanel>();
        // The button is taken from the panel itself, so the touch is sure to land on this panel's
        // Back.
        Touch(panel->bBack->transform());
        EXPECT_FALSE(hub.Shown("FindUGCPanel"));
    }

    hub.Click("bCreate");
    hub.Settle();
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::EditPlay);
    EXPECT_TRUE(hub.Shown("CreatePanel"));
    EXPECT_EQ(CanvasChildrenNamed("CreatePanel"), 1);
    // Escape is its Back.
    hub.driver().PressKey(engine::KeyCode::Escape);
    hub.app().RunFrames(2);
    EXPECT_FALSE(hub.Shown("CreatePanel"));
}

}  // namespace
}  // namespace korvane
