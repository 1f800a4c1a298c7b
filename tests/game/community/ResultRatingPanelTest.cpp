// The result screen's rating of a community beat, read back on the real korvane-server: what is sent
// at once and what on leaving, the player's own beat, a failed lookup of the earlier review, and a
// failed send retried.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "game/community/RatingResultServices.h"
#include "game/community/ResultRatingPanel.h"
#include "game/persistence/BeatFavDis.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPanel.h"
#include "game/session/ResultPoints.h"
#include "tests/game/community/CommunityScreensFixture.h"

namespace korvane::test {
namespace {

// Plays through the result screen of a community beat and checks its rating panel against what the
// server holds. Setup publishes a beat as another player, logs in as the rater and stores the play
// in EJSaveData, which must be done before ShowResult builds the screen. The tests then press the
// heart or alert button and leave through Next. They compare three views of a rating: the panel's
// own fields, the count of reviews sent, and the review read back by OwnRating. A rating can be on
// the panel before it is on the server, so these may differ.
class ResultRatingPanelTest : public CommunityScreensFixture {
protected:
    void SetUp() override {
        creator = OtherPlayer("beat-creator");
        // Publishing comes before the play is stored, because StoreTheBeatJustPlayed saves the id
        // returned here.
        beatId = Publish(creator, {"vidR", "Rated beat", 0.5, 40, "Maker"});
        LogIn("Rater");
        SelectVideo("vidR");
        StoreTheBeatJustPlayed(creator.entityId);
    }
    // The creator id decides the case: another player's id gives a beat that can be rated, the
    // logged-in player's own id one without buttons. The mode is set back to UGCBeat too, so a
    // test can call this again after trying another mode.
    void StoreTheBeatJustPlayed(const std::string& creatorId) {
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::UGCBeat));
        EJSaveData::SetString(SaveKey::ugcBeatId, beatId);
        EJSaveData::SetString(SaveKey::ugcBeatTitle, "Rated beat");
        EJSaveData::SetString(SaveKey::ugcCreatorId, creatorId);
        EJSaveData::SetString(SaveKey::ugcCreatorName, "Maker");
    }
    // The result screen as the play leaves it, once its rating panel has looked up the earlier review.
    ResultRatingPanel* ShowResult() {
        GameObject* made = Layouts::Instantiate("ResultPanel", CanvasRoot());
        made->GetComponent<ResultPanel>()->Initialize(ResultPoints{}, "vidR");
        // The frames come before the wait because a wait for no mask would be met at once if the
        // mask were not up yet.
        app.RunFrames(2);
        EXPECT_TRUE(RunUntil([&] { return !MaskShown(); }));
        return RatingResultServices::Panel();
    }
    void Press(const char* button) {
        driver.Click(button);
        ASSERT_TRUE(RunUntil([&] { return !MaskShown(); }));
    }
    // Next, once the reveal shows it; true when the screen went on to the hub.
    bool Next() {
        EXPECT_TRUE(RunUntil([&] { return Shown("buttonNext"); }));
        app.RunFrames(30);
        bool leftToHub = false;
        PlayGameScene::loadHub = [&](bool, Game::Mode) { leftToHub = true; };
        driver.Click("buttonNext");
        const bool left = RunUntil([&] { return leftToHub; });
        // The hook captures a local by reference, so it must be cleared before this method
        // returns.
        PlayGameScene::loadHub = nullptr;
        return left;
    }
    // This player's review of the beat on the server: its rating, 0 for none.
    int OwnRating() {
        std::optional<int> rating;
        // Both callbacks fill the optional, so an error ends the wait as well; -1 then keeps a
        // failed read apart from 0, no review.
        PFUser::I->playFab().GetEntityItemReview(
            beatId, [&](const playfab::GetEntityItemReviewResponse& r) { rating = r.Review ? r.Review->Rating : 0; },
            [&](const PlayFabError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                rating = -1;
            });
        EXPECT_TRUE(RunUntil([&] { return rating.has_value(); }));
        return rating.value_or(-1);
    }
    static bool Lit(const Color& c) { return c == ResultRatingPanel::kOnColor; }

    Player creator;
    std::string beatId;
};

TEST_F(ResultRatingPanelTest, TheHeartSendsFiveThenThreeAndMarksTheBeatLiked) {
    ResultRatingPanel* panel = ShowResult();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextOf("title"), "Rated beat - Maker");
    EXPECT_TRUE(Shown("bHeart"));
    EXPECT_EQ(panel->rating, 3);
    const int before = ReviewsSent();

    Press("bHeart");
    EXPECT_EQ(OwnRating(), 5);
    EXPECT_TRUE(Lit(panel->heartText->color));
    EXPECT_TRUE(BeatFavDis::GetInstance().IsInFavorites(beatId));
    const playfab::CatalogItem item = Fetch(beatId);
    EXPECT_EQ(item.Rating.TotalCount, 1);
    EXPECT_EQ(item.Rating.Average, 5.0);

    Press("bHeart");
    // The second press takes the heart back by sending a neutral 3; the review stays on the
    // server, otherwise this would read 0.
    EXPECT_EQ(OwnRating(), 3);
    EXPECT_FALSE(Lit(panel->heartText->color));
    EXPECT_FALSE(BeatFavDis::GetInstance().IsInFavorites(beatId));
    EXPECT_EQ(ReviewsSent(), before + 2);
    EXPECT_TRUE(Next());
    EXPECT_EQ(ReviewsSent(), before + 2);  // nothing was pending
}

TEST_F(ResultRatingPanelTest, WithAnEarlierReviewThreeChangesGoAtOnceAndTheFourthOnLeaving) {
    // An earlier play of this beat ended with the heart.
    bool done = false;
    PFUser::I->playFab().ReviewItem(
        beatId, 5, "-", [&](const playfab::EmptyResponse&) { done = true; }, [&](const PlayFabError&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ResultRatingPanel* panel = ShowResult();
    EXPECT_EQ(panel->rating, 5);
    EXPECT_TRUE(panel->rated);
    EXPECT_TRUE(Lit(panel->heartText->color));
    EXPECT_FALSE(Lit(panel->alertImage->color));
    // Counted after the earlier review went out, so the differences below cover the presses alone.
    const int before = ReviewsSent();

    // rating after each press, and the reviews sent so far
    const std::pair<const char*, std::pair<int, int>> presses[] = {
        {"bAlert", {1, 1}}, {"bAlert", {3, 2}}, {"bHeart", {5, 3}}, {"bAlert", {1, 3}}};
    // Starting from 5, the alert gives 1, the alert again 3, the heart 5, each sent at once. The
    // last alert sets the panel to 1 but the count stays at 3.
    for (const auto& [button, expected] : presses) {
        Press(button);
        EXPECT_EQ(panel->rating, expected.first) << button;
        EXPECT_EQ(ReviewsSent() - before, expected.second) << button;
    }
    EXPECT_TRUE(Lit(panel->alertImage->color));
    EXPECT_TRUE(BeatFavDis::GetInstance().IsInDislikes(beatId));
    // The server still has the third press's 5 while the panel and the dislikes already show the
    // fourth; Next sends the held 1 as review number four.
    EXPECT_EQ(OwnRating(), 5);
    EXPECT_TRUE(Next());
    EXPECT_EQ(ReviewsSent() - before, 4);
    EXPECT_EQ(OwnRating(), 1);
}

TEST_F(ResultRatingPanelTest, NoButtonsAndNothingSentForTheOwnBeatOrAnotherMode) {
    const int before = ReviewsSent();
    // Replaces the creator id stored by SetUp with the player's own, which must happen before the
    // screen is built.
    StoreTheBeatJustPlayed(PFUser::I->GetEntityID());
    ShowResult();
    EXPECT_EQ(TextOf("title"), "Rated beat - Maker");
    EXPECT_FALSE(Shown("bHeart"));
    EXPECT_FALSE(Shown("bAlert"));
    EXPECT_EQ(proxy->Count("POST", "/Catalog/GetEntityItemReview"), 0);
    EXPECT_TRUE(Next());
    EXPECT_EQ(ReviewsSent(), before);

    // A generated play has no beat to rate: the panel stays hidden.
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
    GameObject::Destroy(ResultPanel::I->gameObject());
    app.RunFrames(1);
    ShowResult();
    EXPECT_FALSE(Shown("ResultRatingPanel"));
    bool closed = false;
    ResultScreenServices::I().CloseRatingPanel([&] { closed = true; });
    // No frames run in between, so with a hidden panel the callback has to come within the call
    // itself.
    EXPECT_TRUE(closed);
    EXPECT_EQ(ReviewsSent(), before);

    // A community play without the account: the title, no buttons.
    StoreTheBeatJustPlayed(creator.entityId);
    GameObject::Destroy(ResultPanel::I->gameObject());
    // From here on OwnRating can't be used, since it goes through PFUser::I.
    GameObject::Destroy(PFUser::I->gameObject());
    app.RunFrames(1);
    ShowResult();
    EXPECT_EQ(TextOf("title"), "Rated beat - Maker");
    EXPECT_FALSE(Shown("bHeart"));
    EXPECT_EQ(proxy->Count("POST", "/Catalog/GetEntityItemReview"), 0);
}

TEST_F(ResultRatingPanelTest, AFailedLookupShowsNeutralAndSendsNothingUntilAPress) {
    const int before = ReviewsSent();
    // Set before ShowResult, because the lookup goes out while the screen opens.
    proxy->SetDown("/Catalog/GetEntityItemReview", true);
    ResultRatingPanel* panel = ShowResult();
    EXPECT_FALSE(Shown("PanelMessage"));  // the lookup has no dialog
    EXPECT_EQ(panel->rating, 3);
    EXPECT_FALSE(panel->myReview.has_value());
    EXPECT_EQ(ReviewsSent(), before);
    // OwnRating reads through the same call, so it has to work again before the check below.
    proxy->SetDown("/Catalog/GetEntityItemReview", false);
    Press("bHeart");
    EXPECT_EQ(ReviewsSent(), before + 1);
    EXPECT_EQ(OwnRating(), 5);
}

TEST_F(ResultRatingPanelTest, AFailedLookupLeftAloneSendsNothingOnLeaving) {
    const int before = ReviewsSent();
    proxy->SetDown("/Catalog/GetEntityItemReview", true);
    ShowResult();
    // The 3 on the panel is only a default here; sending it could overwrite an earlier review that
    // the lookup failed to find.
    EXPECT_TRUE(Next());
    EXPECT_EQ(ReviewsSent(), before);
}

TEST_F(ResultRatingPanelTest, ARatingThatFailsIsRetriedOverTheMask) {
    ShowResult();
    StopServer();
    // A plain click instead of Press, which waits for the mask to go, and the mask stays up behind
    // the error dialog.
    driver.Click("bHeart");
    EXPECT_EQ(WaitForDialogHead(), "Rating Error");
    EXPECT_TRUE(MaskShown());
    ASSERT_TRUE(StartServer());
    ASSERT_EQ(TextOf("btnActionText"), "Retry");
    driver.Click("btnAction");
    ASSERT_TRUE(RunUntil([&] { return !MaskShown(); }));
    // The heart was clicked once, so the 5 shows that Retry sent the same rating again.
    EXPECT_EQ(OwnRating(), 5);
}

}  // namespace
}  // namespace korvane::test
