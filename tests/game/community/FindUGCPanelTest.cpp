// The community beat list against the real korvane-server: what each tab asks and lists, what an
// entry shows, the per-video cache, the error dialogs, and the play of a chosen beat.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/community/BeatNode.h"
#include "game/community/FindUGCPanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/BeatFavDis.h"
#include "game/session/Game.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPanel.h"
#include "tests/game/community/CommunityScreensFixture.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

// Runs the beat list against a server with three beats of one video and one of another, through a
// proxy that counts the requests and can make them fail. SetUp publishes and rates the beats as
// other players and logs the listener in last, so each test starts from a known order by age,
// level and rating. Open and ClickTab wait until the mask is gone and run one more frame before
// Titles or ClickEntry touch the entries. The last tab, the last video and the search results
// outlive the panel object, so what one panel leaves behind decides how the next one opens.
class FindUGCPanelTest : public CommunityScreensFixture {
protected:
    // The panel on the canvas, its tab opened and listed.
    FindUGCPanel* Open() {
        FindUGCPanel* panel = FindUGCPanel::Show(nullptr);
        EXPECT_TRUE(RunUntil([&] { return !MaskShown(); }));
        app.RunFrames(1);
        return panel;
    }
    void ClickTab(const char* tab) {
        // The wait suits a cached tab too: with no mask up it ends at once.
        driver.Click(tab);
        EXPECT_TRUE(RunUntil([&] { return !MaskShown(); }));
        app.RunFrames(1);
    }
    // The titles of the listed entries, in order.
    static std::vector<std::string> Titles(FindUGCPanel* panel) {
        std::vector<std::string> titles;
        for (Transform* child : panel->content->children()) {
            // Entries of the previous tab can still hang under the content while their destruction
            // is pending, and would otherwise be listed with the new ones.
            if (child->gameObject()->destroyRequested()) continue;
            titles.push_back(child->gameObject()->GetComponent<BeatNode>()->title->text);
        }
        return titles;
    }
    // Clicks entry `index` of the list as a finger would.
    void ClickEntry(FindUGCPanel* panel, int index) {
        // The index counts the content's children as they stand, including those Titles skips, so
        // use this only on a list that has settled.
        auto* rt = panel->content->GetChild(index)
                       ->gameObject()
                       ->GetComponent<BeatNode>()
                       ->button->gameObject()
                       ->transformAs<RectTransform>();
        // The corners come from the layout, so it has to be up to date before they are read.
        UiSystem::UpdateLayout();
        Vector2 corners[4];
        Canvas::ScreenCorners(*rt, corners);
        // Corners 0 and 2 are opposite, so their mean is the centre: (100, 200) and (300, 260)
        // give (200, 230).
        const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
        // Press and release fall in separate frames, so the input handling sees the finger down
        // before it sees it lifted.
        app.backend().Touch(0, TouchPhase::Began, centre);
        app.RunFrames(1);
        app.backend().Touch(0, TouchPhase::Ended, centre);
        app.RunFrames(1);
    }
    // Counts what went through the proxy, so a tab filled from the cache leaves the number
    // unchanged.
    int Searches() { return proxy->Count("POST", "/Catalog/SearchItems"); }

    void SetUp() override {
        // The publishing order sets the order by age: Middle is the newest of vidX, then Hard one,
        // then Easy one.
        Player other = OtherPlayer("other-creator");
        easy = Publish(other, {"vidX", "Easy one", 0.1, 65, "Ann"});
        hard = Publish(other, {"vidX", "Hard one", 0.95, 125, "Bob"});
        middle = Publish(other, {"vidX", "Middle", 0.5, 30, "Cy"});
        elsewhere = Publish(other, {"vidY", "On Y", 0.5, 30, "Dee"});
        Player rater = OtherPlayer("rater");
        Review(rater, hard, 4);
        // A second rater is needed because a player's new review replaces the earlier one. Hard
        // one ends with 4 and 3, an average of 3.5, Middle with a single 2, and Easy one with
        // none.
        Player rater2 = OtherPlayer("rater2");
        Review(rater2, hard, 3);
        Review(rater2, middle, 2);
        LogIn("Listener");
        SelectVideo("vidX");
    }

    std::string easy, hard, middle, elsewhere;
};

TEST_F(FindUGCPanelTest, ANewVideoOpensOnNewAndEachTabListsItsSearch) {
    // Set to another tab first, so that ending on New proves the new video caused it and not a
    // value that was New all along.
    FindUGCPanel::lastTab = FindUGCPanel::Tab::Hard;
    FindUGCPanel* panel = Open();
    EXPECT_EQ(FindUGCPanel::lastTab, FindUGCPanel::Tab::New);
    EXPECT_EQ(Titles(panel), (std::vector<std::string>{"Middle", "Hard one", "Easy one"}));
    EXPECT_EQ(FindUGCPanel::lastVid, "vidX");

    // Bands of level and rating happen to agree here, so bHard and bHot list the same order for
    // different reasons. bBest comes out empty because the highest rating count is two.
    const std::pair<const char*, std::vector<std::string>> tabs[] = {
        {"bHard", {"Hard one", "Middle", "Easy one"}},
        // Fewer than 100 ratings, best average first (unrated last).
        {"bHot", {"Hard one", "Middle", "Easy one"}},
        // At least 10 ratings: none has so many.
        {"bBest", {}},
        {"bNew", {"Middle", "Hard one", "Easy one"}},
    };
    for (const auto& [tab, titles] : tabs) {
        ClickTab(tab);
        EXPECT_EQ(Titles(panel), titles) << tab;
        EXPECT_EQ(panel->textEmpty->gameObject()->activeSelf(), titles.empty()) << tab << ": the empty list says so";
        // The pressed tab stands out from the other three.
        for (const char* each : {"bHot", "bNew", "bHard", "bBest"}) {
            const Color color = TestDriver::Find(each)->GetComponent<Image>()->color;
            EXPECT_EQ(color, std::string(each) == tab ? FindUGCPanel::kTabPressedColor : FindUGCPanel::kTabColor)
                << each;
        }
    }
    // One search for New on opening, then one each for Hard, Hot and Best. The empty answer of
    // Best is a search as well.
    EXPECT_EQ(Searches(), 4);  // New came from the cache
}

TEST_F(FindUGCPanelTest, AnEntryShowsTheBeatAndItsMarks) {
    // Both marks are stored before the panel opens, so they are there when the entries are filled.
    ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(hard, true));
    ASSERT_TRUE(BeatFavDis::GetInstance().AddHistory(middle));
    FindUGCPanel* panel = Open();
    ASSERT_EQ(panel->entryCount(), 3);
    // Looked up by title, which is different for each beat, so these checks do not depend on the
    // order of the list.
    std::map<std::string, BeatNode*> nodes;
    for (Transform* child : panel->content->children()) {
        auto* node = child->gameObject()->GetComponent<BeatNode>();
        nodes[node->title->text] = node;
    }
    BeatNode* h = nodes.at("Hard one");
    EXPECT_EQ(h->creator->text, "Bob");
    // 125 seconds are 2 minutes and 5 seconds, with the seconds padded to two digits.
    EXPECT_EQ(h->time->text, "2:05");
    EXPECT_EQ(h->level->text, "Lv:9");
    // The mean of the ratings 4 and 3.
    EXPECT_EQ(h->rate->text, "3.5");
    EXPECT_EQ(h->platform->text, "A");
    EXPECT_EQ(h->like->text, "♥");
    EXPECT_NE(h->like->color, BeatNode::kNotLikedColor);  // the layout's colour
    // The index counts from 0 in listed order, and Middle stands before this beat.
    EXPECT_EQ(h->index, 1);

    BeatNode* e = nodes.at("Easy one");
    EXPECT_EQ(e->time->text, "1:05");
    EXPECT_EQ(e->level->text, "Lv:0");
    EXPECT_EQ(e->rate->text, "-");
    EXPECT_EQ(e->like->text, "");  // neither liked nor played

    BeatNode* m = nodes.at("Middle");
    EXPECT_EQ(m->like->text, "♥");  // played: the mark in grey
    EXPECT_EQ(m->like->color, BeatNode::kNotLikedColor);
    EXPECT_EQ(m->level->text, "Lv:4");
}

// The text functions are static and work on plain records, so no app, server or login is needed.
TEST(BeatNodeTextsTest, ForeignItemsShowTheRecordsDefaults) {
    playfab::CatalogItem bare;
    EXPECT_EQ(BeatNode::TitleOf(bare), "-");
    // The title is looked up under NEUTRAL, the key an item from the server carries, so the same
    // word in lower case counts as no title.
    bare.Title = {{"neutral", "lower-case key"}};
    EXPECT_EQ(BeatNode::TitleOf(bare), "-");
    EXPECT_EQ(BeatNode::PlatformLetter(bare), "");
    // The letter is a whole character and not a byte: É takes two bytes in UTF-8, and half of it
    // would be broken text.
    bare.Platforms = {"Éclair"};
    EXPECT_EQ(BeatNode::PlatformLetter(bare), "É");
    // The digits fit the level times 9.9 with the fraction cut off: 0.5 gives 4.95 and shows 4,
    // 0.1011 gives just over 1 and shows 1, and a full 1 stays at 9. A value far out of range
    // falls back to 0.
    const std::pair<double, const char*> levels[] = {
        {0, "Lv:0"}, {1, "Lv:9"}, {0.5, "Lv:4"}, {0.1011, "Lv:1"}, {1e300, "Lv:0"}};
    for (const auto& [level, text] : levels) EXPECT_EQ(BeatNode::LevelText(level), text) << level;
    playfab::CatalogRating rating;
    EXPECT_EQ(BeatNode::RateText(rating), "-");
    rating.Average = 3.84;
    EXPECT_EQ(BeatNode::RateText(rating), "3.8");
    // Fields of the wrong type and a missing creator read as defaults instead of throwing, so one
    // odd item cannot break the list.
    const PFBeat::BeatDisplayProps props =
        PFBeat::BeatDisplayProps::FromJson(nlohmann::json::parse(R"({"sec":"x","level":[1]})"));
    EXPECT_EQ(BeatNode::LevelText(props.level), "Lv:0");
    EXPECT_EQ(props.sec, 0);
    EXPECT_EQ(props.creator, "");
}

TEST_F(FindUGCPanelTest, TheCacheKeepsOneVideosTabsForTheRun) {
    FindUGCPanel* panel = Open();
    ClickTab("bHard");
    EXPECT_EQ(Searches(), 2);

    // Back and in again for the same video: the last tab, from the cache, with the server down.
    driver.Click("bBack");
    // Back only hides the panel; the object stays and is switched on again below.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // With the server down the titles can come from nowhere but the cache.
    StopServer();
    panel->gameObject()->SetActive(true);
    app.RunFrames(1);
    EXPECT_EQ(FindUGCPanel::lastTab, FindUGCPanel::Tab::Hard);
    EXPECT_EQ(Titles(panel), (std::vector<std::string>{"Hard one", "Middle", "Easy one"}));
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(Searches(), 2);
    ASSERT_TRUE(StartServer());

    // Another video asks again and opens on New; coming back to the first asks again too.
    GameObject::Destroy(panel->gameObject());
    SelectVideo("vidY");
    panel = Open();
    EXPECT_EQ(FindUGCPanel::lastTab, FindUGCPanel::Tab::New);
    EXPECT_EQ(Titles(panel), (std::vector<std::string>{"On Y"}));
    // The search for vidY is the third request, and its result takes the place of the tabs kept
    // for vidX.
    EXPECT_EQ(Searches(), 3);
    GameObject::Destroy(panel->gameObject());
    SelectVideo("vidX");
    panel = Open();
    EXPECT_EQ(Titles(panel), (std::vector<std::string>{"Middle", "Hard one", "Easy one"}));
    // vidX has to be searched again, which shows that the cache holds one video at a time.
    EXPECT_EQ(Searches(), 4);
}

TEST_F(FindUGCPanelTest, ADislikedBeatIsLeftOut) {
    // Middle would head the New list, so leaving it out also moves the other two up.
    ASSERT_TRUE(BeatFavDis::GetInstance().SetDislikes(middle, true));
    FindUGCPanel* panel = Open();
    EXPECT_EQ(Titles(panel), (std::vector<std::string>{"Hard one", "Easy one"}));
    EXPECT_EQ(panel->entryCount(), 2);
}

TEST_F(FindUGCPanelTest, AFailedSearchIsRetriedOverTheMaskAndNothingIsLost) {
    StopServer();
    // Open is not used here, because it waits for the mask to go and the mask stays up until the
    // retry succeeds.
    FindUGCPanel* panel = FindUGCPanel::Show(nullptr);
    EXPECT_EQ(WaitForDialogHead(), "Search Error");
    EXPECT_TRUE(MaskShown());
    ASSERT_TRUE(StartServer());
    ASSERT_EQ(TextOf("btnActionText"), "Retry");
    driver.Click("btnAction");
    ASSERT_TRUE(RunUntil([&] { return !MaskShown(); }));
    app.RunFrames(1);
    EXPECT_EQ(Titles(panel), (std::vector<std::string>{"Middle", "Hard one", "Easy one"}));
    EXPECT_FALSE(Shown("PanelMessage"));
}

TEST_F(FindUGCPanelTest, OfflineATabWaitsForTheNetworkDialog) {
    Application::SetReachabilityOverride(0);
    FindUGCPanel* panel = FindUGCPanel::Show(nullptr);
    app.RunFrames(2);
    EXPECT_TRUE(Shown("NetErrorPanel"));
    EXPECT_EQ(Searches(), 0);
    // The network is back before the button is pressed, so the press can lead on to the search
    // that was held up.
    Application::SetReachabilityOverride(1);
    driver.Click("btnNext");
    ASSERT_TRUE(RunUntil([&] { return !MaskShown() && !Shown("NetErrorPanel"); }));
    app.RunFrames(1);
    // The override is global, so it is put back before it can affect a later test.
    Application::SetReachabilityOverride(-1);
    EXPECT_EQ(Titles(panel).size(), 3u);
}

TEST_F(FindUGCPanelTest, ChoosingABeatStoresItPlaysItAsUGCBeatAndTheHeartReachesTheServer) {
    Player other = OtherPlayer("other-creator");
    // A very short sheet, so the play below reaches its result screen within the frames allowed.
    const Beat beat{"korvDemo001", "Demo beat", 0.4, 3, "Eve", PlaySceneSession::TapSheet({600, 900}, 1500)};
    const std::string id = Publish(other, beat);
    SelectVideo("korvDemo001", "Demo", 60);
    // These three start with values other than the ones expected after the choice (1, 1 and 0), so
    // the checks prove that choosing a beat overwrites them.
    EJSaveData::SetInt(SaveKey::gameLevel, 3);
    EJSaveData::SetInt(SaveKey::gameDirectTap, 0);
    EJSaveData::SetInt(SaveKey::autoPlay, 1);
    // With another beat already in the history, finding this one at the front shows that new plays
    // are put first.
    ASSERT_TRUE(BeatFavDis::GetInstance().AddHistory(easy));
    // Cleared so that the wait for UGCBeat at the end cannot be met by a value left from before.
    SearchWebScene::showPanel = Game::Mode::None;

    FindUGCPanel* panel = Open();
    ASSERT_EQ(Titles(panel), (std::vector<std::string>{"Demo beat"}));
    ClickEntry(panel, 0);
    ASSERT_TRUE(RunUntil([] { return LoadingPanel::I != nullptr; }));
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameMode), 2);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::autoPlay), 0);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameType), 1);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameLevel), 1);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameDirectTap), 1);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcBeatId), id);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcBeatTitle), "Demo beat");
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcBeatCSV), beat.text);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcCreatorId), other.entityId);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcCreatorName), "Eve");
    EXPECT_EQ(BeatFavDis::GetInstance().history.front(), id);

    // The play runs to its result screen, where the beat is rated.
    ASSERT_TRUE(RunUntil(
        [] {
            // The loading panel holds the play until it is pressed. The condition runs again and
            // again, so it presses as soon as the action is set, and the null check covers the
            // time when no loading panel exists.
            if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(1);
            return ResultPanel::I != nullptr;
        },
        3000));
    ASSERT_TRUE(RunUntil([&] { return Shown("bHeart") && !MaskShown(); }));
    EXPECT_EQ(TextOf("title"), "Demo beat - Eve");
    // Taken before the heart, so the later comparison covers both the click and the way back to
    // the hub.
    const int reviewsBefore = ReviewsSent();
    driver.Click("bHeart");
    ASSERT_TRUE(RunUntil([&] { return !MaskShown(); }));
    const playfab::CatalogItem rated = Fetch(id);
    EXPECT_EQ(rated.Rating.TotalCount, 1);
    // The heart sends the full five stars and also makes the beat a favourite on this device.
    EXPECT_EQ(rated.Rating.Average, 5.0);
    EXPECT_TRUE(BeatFavDis::GetInstance().IsInFavorites(id));

    ASSERT_TRUE(RunUntil([&] { return Shown("buttonNext"); }));
    app.RunFrames(30);
    driver.Click("buttonNext");
    // Back to the hub with the list to open again, and nothing pending was sent on the way.
    ASSERT_TRUE(RunUntil([&] { return SearchWebScene::showPanel == Game::Mode::UGCBeat; }));
    EXPECT_TRUE(SearchWebScene::showPlayMode);
    EXPECT_EQ(ReviewsSent(), reviewsBefore + 1);

    // The hub opens the list again: from the cache, the liked beat's mark in the layout's colour.
    const int searches = Searches();
    FindUGCPanel* again = Open();
    ASSERT_EQ(again->entryCount(), 1);
    EXPECT_NE(again->content->GetChild(0)->gameObject()->GetComponent<BeatNode>()->like->color,
              BeatNode::kNotLikedColor);
    EXPECT_EQ(Searches(), searches);
}

TEST_F(FindUGCPanelTest, ABeatWithoutAPlayableSheetIsNotPlayed) {
    Player other = OtherPlayer("other-creator");
    // The server takes this text like a real sheet, so the fault only shows once the beat has been
    // downloaded.
    const std::string id = Publish(other, {"vidX", "Broken", 0.2, 10, "Zed", "not a sheet"});
    FindUGCPanel* panel = Open();
    ASSERT_EQ(Titles(panel).front(), "Broken");
    ClickEntry(panel, 0);
    EXPECT_EQ(WaitForDialogHead(), "Download Beat Error");
    // Close instead of Retry: another download would bring the same text.
    EXPECT_EQ(TextOf("btnActionText"), "Close");
    EXPECT_FALSE(MaskShown());
    driver.Click("btnAction");
    app.RunFrames(2);
    EXPECT_FALSE(Shown("PanelMessage"));
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());  // back on the list
    // Neither the beat nor the mode is stored when the sheet is refused, so the save still
    // describes what was there before the click.
    EXPECT_NE(EJSaveData::GetString(SaveKey::ugcBeatId), id);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameMode), 0);
}

TEST_F(FindUGCPanelTest, AFailedDownloadIsRetriedAndThenPlays) {
    FindUGCPanel* panel = Open();
    // Only the item request fails. The search has already been answered, so the list itself is
    // complete.
    proxy->SetDown("/Catalog/GetItem", true);
    ClickEntry(panel, 0);
    EXPECT_EQ(WaitForDialogHead(), "Download Error");
    // The mask stays up under this dialog, since the download is still to be finished by the
    // retry.
    EXPECT_TRUE(MaskShown());
    proxy->SetDown("/Catalog/GetItem", false);
    driver.Click("btnAction");
    ASSERT_TRUE(RunUntil([] { return EJSaveData::GetInt(SaveKey::gameMode) == 2; }));
    // Entry 0 of the New list is Middle, the newest beat of vidX, so the retry has kept the beat
    // that was clicked.
    EXPECT_EQ(EJSaveData::GetString(SaveKey::ugcBeatId), middle);
}

}  // namespace
}  // namespace korvane::test
