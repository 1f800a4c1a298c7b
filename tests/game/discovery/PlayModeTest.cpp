// The play-mode panel and the level dialog on the real hub: what they show of the chosen video and
// what they leave in the save store for the play.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/discovery/GameLevelPanel.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "tests/game/discovery/HubSession.h"

namespace korvane {
namespace {

using test::HubSession;

// Eleven characters, the shape of the video service's ids. The tests that need a web link or a
// wait for the network use this id; those about bundled videos pass "korvDemo001" instead.
const std::string kVid = "chosenVid01";

// The hub opened on the play-mode panel of `vid`, chosen with this title and length.
void OpenPanel(HubSession& hub, const std::string& vid = kVid) {
    // The choice goes into the save store before the hub opens, because a panel without a record
    // takes its title and length from these keys.
    EJSaveData::SetString(SaveKey::vid, vid);
    EJSaveData::SetString(SaveKey::vTitle, "Stored title");
    // 75 seconds is shown as "1:15". It differs from the 200 that the tests give to StoreRecord,
    // so the time on the panel tells which source was used.
    EJSaveData::SetFloat(SaveKey::vSec, 75);
    SearchWebScene::Load(true, Game::Mode::AutoGenerate);
    hub.Open();
    // A fatal assertion returns from the function it stands in and needs that function to return
    // void, hence the helper's signature.
    ASSERT_TRUE(hub.Shown("PlayModePanel"));
}

// Writes a full record for kVid straight to the store. Call it before OpenPanel when the panel is
// to show the record. The note sheet is not empty, so that the reset test can see HasNotes turn
// false.
void StoreRecord(const std::string& title, float sec, int best, int combo) {
    VideoNotesData record;
    record.vid = kVid;
    record.title = title;
    record.sec = sec;
    record.bestScore = best;
    record.maxCombo = combo;
    record.csvNotes = "2,1000,1,1,0,0,  1,5000,0,0,0,0,  ";
    ASSERT_TRUE(record.Save());
}

// Looks the panel up through the hub at each call, so no reference is kept from one step to the
// next. It dereferences the pointer, so the hub must already hold a panel.
PlayModePanel& Panel(HubSession& hub) { return *hub.hub().playModePanel; }

// Each block has a session of its own that ends with the block. The record's title and length win
// over the stored choice: the second block stores 75 seconds too, yet the panel shows the record's
// 200 as 3:20.
TEST(PlayModeTest, ThePanelShowsTheRecordOrTheStoredChoice) {
    {
        HubSession hub;
        OpenPanel(hub);
        EXPECT_EQ(Panel(hub).videoTitle->text, "Stored title");
        EXPECT_EQ(Panel(hub).timeText->text, "1:15");
        EXPECT_EQ(Panel(hub).bestScore->text, "") << "no best line without a record";
        EXPECT_TRUE(hub.Shown("bWebLink"));
        hub.Click("bWebLink");
        // Checked first, because back() on an empty list is undefined.
        ASSERT_FALSE(engine::Application::openedUrls().empty());
        EXPECT_EQ(engine::Application::openedUrls().back(), "https://youtube.com/watch?v=" + kVid);
    }
    {
        HubSession hub;
        StoreRecord("Record title", 200, 4321, 17);
        OpenPanel(hub);
        EXPECT_EQ(Panel(hub).videoTitle->text, "Record title");
        EXPECT_EQ(Panel(hub).timeText->text, "3:20");
        EXPECT_EQ(Panel(hub).bestScore->text, "Best:4321  MaxCombo:17");
    }
    {
        // A bundled video has no page on the video service.
        HubSession hub;
        OpenPanel(hub, "korvDemo001");
        EXPECT_FALSE(hub.Shown("bWebLink"));
    }
}

TEST(PlayModeTest, TheFavouriteMarkMakesARecordAndFlipsBack) {
    HubSession hub;
    OpenPanel(hub);
    // No record exists yet, so the one found after the click must come from the click itself.
    ASSERT_FALSE(VideoNotesData::Exist(kVid));
    EXPECT_EQ(Panel(hub).likeText->color, Color(0.5f, 0.5f, 0.5f, 1));

    hub.Click("bLike");
    EXPECT_TRUE(HistoryFavorite::GetInstance().IsFavorite(kVid));
    ASSERT_TRUE(VideoNotesData::Exist(kVid));
    // The new record is filled from the stored choice: title "Stored title" and 75 seconds, with
    // no notes, as nothing has been played.
    const VideoNotesData record = VideoNotesData::Load(kVid);
    EXPECT_EQ(record.title, "Stored title");
    EXPECT_EQ(record.sec, 75);
    EXPECT_FALSE(record.HasNotes());
    EXPECT_EQ(Panel(hub).likeText->color, Color(0, 1, 1, 1));

    // The same button takes the mark off again, and the colour goes from cyan back to grey.
    hub.Click("bLike");
    EXPECT_FALSE(HistoryFavorite::GetInstance().IsFavorite(kVid));
    EXPECT_EQ(Panel(hub).likeText->color, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(PlayModeTest, ResetRemovesTheBestResultAndKeepsTitleAndLength) {
    HubSession hub;
    StoreRecord("Record title", 200, 4321, 17);
    OpenPanel(hub);
    hub.Click("bReset");
    // Reset asks first; the record is changed only once btnOk is clicked.
    ASSERT_TRUE(hub.Shown("PanelMessage"));
    EXPECT_EQ(engine::GameObject::Find("headLine")->GetComponent<Text>()->text, "Reset");
    hub.Click("btnOk");
    hub.app().RunFrames(1);
    // Loaded anew from the store, so this checks what was saved and not just what the panel shows.
    const VideoNotesData record = VideoNotesData::Load(kVid);
    EXPECT_EQ(record.bestScore, 0);
    EXPECT_FALSE(record.HasNotes());
    EXPECT_EQ(Panel(hub).videoTitle->text, "Record title");
    EXPECT_EQ(Panel(hub).timeText->text, "3:20");
    // The record still exists after a reset, so the best line stays and reads zero. Without a
    // record the line is empty.
    EXPECT_EQ(Panel(hub).bestScore->text, "Best:0  MaxCombo:0");

    // The second button only closes the dialog.
    StoreRecord("Record title", 200, 99, 3);
    hub.Click("bReset");
    hub.Click("btnNo");
    hub.app().RunFrames(1);
    // The stored 99 would read 0 if the No button had reset the record as OK did above.
    EXPECT_EQ(VideoNotesData::Load(kVid).bestScore, 99);
}

TEST(PlayModeTest, TheLevelDialogMarksTheStoredLevel) {
    HubSession hub;
    OpenPanel(hub);
    hub.Click("bPlay");
    ASSERT_TRUE(hub.Shown("PanelGameLevel"));
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameMode), static_cast<int>(Game::Mode::AutoGenerate));
    // Returns the names of the buttons in the selected colour, joined in order, and expects the
    // disabled colour on all the others. Two marked buttons would give a string such as
    // "bEasybCrazy", which fails the comparison with a single name.
    auto marked = [] {
        std::string which;
        for (const char* name : {"bEasy", "bNormal", "bHard", "bCrazy"}) {
            auto* button = engine::GameObject::Find(name)->GetComponent<Button>();
            const Color color = button->GetComponent<Image>()->color;
            if (color == button->colors.selectedColor) which += name;
            else EXPECT_EQ(color, button->colors.disabledColor) << name;
        }
        return which;
    };
    EXPECT_EQ(marked(), "bEasy") << "an absent level marks Easy";
    hub.Click("bCrazy");
    // Levels count from 0 in the order of the buttons: bHard stores 2 and bCrazy 3.
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameLevel), 3);
    EXPECT_EQ(marked(), "bCrazy");

    // Back (and Escape) closes the dialog and keeps the level.
    hub.Click("bBack");
    hub.app().RunFrames(1);
    EXPECT_FALSE(hub.Shown("PanelGameLevel"));
    // The dialog is opened afresh, so the mark must come from the stored level.
    hub.Click("bPlay");
    EXPECT_EQ(marked(), "bCrazy");
    hub.driver().PressKey(engine::KeyCode::Escape);
    hub.app().RunFrames(1);
    EXPECT_FALSE(hub.Shown("PanelGameLevel"));
    // One Escape closes one layer: the dialog goes and the panel under it stays.
    EXPECT_TRUE(hub.Shown("PlayModePanel"));
}

TEST(PlayModeTest, KeysWorkThePanelAsTheirButtons) {
    HubSession hub;
    OpenPanel(hub, "korvDemo001");
    // Return (or Space) is PLAY; Escape in the level dialog goes back to the panel.
    for (engine::KeyCode key : {engine::KeyCode::Return, engine::KeyCode::Space}) {
        // Each round starts from the panel that the round before left open, so both keys are tried
        // in the same session.
        hub.driver().PressKey(key);
        hub.app().RunFrames(1);
        ASSERT_TRUE(hub.Shown("PanelGameLevel")) << static_cast<int>(key);
        hub.driver().PressKey(engine::KeyCode::Escape);
        hub.app().RunFrames(2);
        ASSERT_FALSE(hub.Shown("PanelGameLevel"));
        ASSERT_TRUE(hub.Shown("PlayModePanel"));
    }
    // Escape on the panel is its Back: the list is shown again and stays.
    hub.driver().PressKey(engine::KeyCode::Escape);
    hub.app().RunFrames(2);
    EXPECT_FALSE(hub.Shown("PlayModePanel"));
    // Closing the panel does not leave the scene; the next Escape does that.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), SearchWebScene::sceneName);
    // Escape on the list is the hub's back arrow.
    hub.driver().PressKey(engine::KeyCode::Escape);
    hub.app().RunFrames(2);
    EXPECT_NE(engine::SceneManager::activeSceneName(), SearchWebScene::sceneName);
}

TEST(PlayModeTest, StartingAPlayStoresTheSettingsAndMarksTheVideoAFavouriteAgain) {
    HubSession hub;
    OpenPanel(hub, "korvDemo001");
    // The player had removed it from the favourites.
    HistoryFavorite history = HistoryFavorite::GetInstance();
    // Set first and then cleared, so that there is a real removal for the play to undo.
    ASSERT_TRUE(history.SetFavorite("korvDemo001", true));
    ASSERT_TRUE(history.SetFavorite("korvDemo001", false));

    hub.Click("bPlay");
    hub.Click("bHard");
    hub.Click("bDirect");
    ASSERT_TRUE(
        hub.RunUntil([] { return engine::SceneManager::activeSceneName() == PlaySceneBuilder::sceneName; }, 10));
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameType), 1);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameMode), 1);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameLevel), 2);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameDirectTap), 1);
    // Asked through GetInstance again, not through the local `history` object, which was made
    // before the play.
    EXPECT_TRUE(HistoryFavorite::GetInstance().IsFavorite("korvDemo001"));
    EXPECT_TRUE(HistoryFavorite::GetInstance().IsInHistory("korvDemo001"));
    // This test stores no record itself, so title and length come from the choice that OpenPanel
    // stored.
    const VideoNotesData record = VideoNotesData::Load("korvDemo001");
    EXPECT_EQ(record.title, "Stored title");
    EXPECT_EQ(record.sec, 75);
}

TEST(PlayModeTest, OfflineAPlayOfAVideoOnTheServiceWaitsForTheNetwork) {
    HubSession hub;
    OpenPanel(hub);
    // Here 0 stands for no network and 1 for a working one. It is set after the panel is open, so
    // only the start of the play meets the missing network.
    engine::Application::SetReachabilityOverride(0);
    hub.Click("bPlay");
    hub.Click("bAnywhere");
    hub.app().RunFrames(3);
    EXPECT_TRUE(hub.Shown("NetErrorPanel"));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), SearchWebScene::sceneName);
    // A play that could not start leaves no record behind; the record appears only after the retry
    // below.
    EXPECT_FALSE(VideoNotesData::Exist(kVid));

    engine::Application::SetReachabilityOverride(1);
    // The retry goes on with the play already asked for: neither bPlay nor the tap style is
    // clicked again.
    hub.Click("btnNext");
    ASSERT_TRUE(
        hub.RunUntil([] { return engine::SceneManager::activeSceneName() == PlaySceneBuilder::sceneName; }, 10));
    EXPECT_TRUE(VideoNotesData::Exist(kVid));
}

}  // namespace
}  // namespace korvane
