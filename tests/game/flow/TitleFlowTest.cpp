// From the title to a play and back, headless, as a player goes: Play on the title opens the hub,
// the first demo is chosen there, an auto play reaches its result with grade S on the player's second play, Share copies the
// result's text and says so, Next asks for the store review, "Fun!" opens the store page, and the
// game is back on the hub.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TitleSceneBuilder.h"
#include "game/services/NoticePanel.h"
#include "game/session/Game.h"
#include "game/session/LoadingPanel.h"
#include "game/session/ResultPanel.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/PlaySceneSession.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }

TEST(TitleFlowTest, AnSGradeSecondPlayFromTheTitleSharesAsksForTheReviewAndGoesToTheHub) {
    EJSaveData::ResetForTests();
    HeadlessApp app;
    TestDriver driver(app);
    RegisterScenes();
    VideoNotesData record = VideoNotesData::LoadOrNew("korvDemo001");
    record.vid = "korvDemo001";
    record.title = "Demo Song";  // replaced by the Hot row's title (the shipped hot list's), which a share says
    record.sec = 60;
    record.csvNotes = PlaySceneSession::TapSheet({1000, 1500, 2000, 2500, 3000, 3500, 4000}, 5500);
    ASSERT_TRUE(record.Save());
    EJSaveData::SetInt(SaveKey::exp, 1);  // one play reached its result before
    Game::afterAutoPlayWritten = [] { EJSaveData::SetInt(SaveKey::autoPlay, 1); };

    SceneManager::LoadScene(std::string(TitleSceneBuilder::sceneName));
    app.RunFrames(2);
    driver.Click("btnPlay");
    ASSERT_TRUE(driver.RunUntil([] { return Shown("VideoNode"); }, 120)) << "the hub lists the demos";
    driver.Click("VideoNode");  // the first demo
    driver.Click("bPlay");
    driver.Click("bNormal");
    driver.Click("bAnywhere");
    ASSERT_TRUE(driver.RunUntil([] { return LoadingPanel::I && LoadingPanel::I->actionOnPlay; }, 600));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), "korvDemo001");
    driver.PressKey(KeyCode::Return);  // the loading panel's PLAY
    ASSERT_TRUE(driver.RunUntil([] { return ResultPanel::I != nullptr; }, 60 * 15));
    EXPECT_EQ(ResultPanel::I->resultPoints.grade, ResultPoints::Grade::S);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::exp, 0), 2);
    ASSERT_TRUE(driver.RunUntil([] { return Shown("buttonShare"); }, 60 * 3)) << "the result revealed";

    driver.Click("buttonShare");
    EXPECT_EQ(Application::GetClipboardText(),
              "Korvane demo 1: hits over a bass tone\n7combo 0pts!\n#Korvane\nhttps://example.com/korvane/en/");
    ASSERT_NE(NoticePanel::I, nullptr);
    EXPECT_EQ(NoticePanel::I->text->text, "Copied to the clipboard");
    EXPECT_TRUE(driver.RunUntil([] { return NoticePanel::I == nullptr; }, 60 * 2 + 10)) << "gone after 2 s";
    EXPECT_TRUE(Shown("buttonNext"));

    driver.PressKey(KeyCode::Space);  // Next
    ASSERT_TRUE(Shown("PanelMessage"));
    EXPECT_EQ(TextOf("headLine"), "Rate Us");
    EXPECT_EQ(TextOf("btnOkText"), "Fun!");
    driver.Click("btnOk");
    ASSERT_TRUE(driver.RunUntil([] { return Shown("SearchWebScene"); }, 30)) << "the hub, on the play-mode panel";
    EXPECT_TRUE(Shown("PlayModePanel"));
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.com/korvane/store"});
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::reviewAsked, 0), 1);
    EXPECT_FALSE(Application::quitCalled());

    Game::afterAutoPlayWritten = nullptr;
    EJSaveData::ResetForTests();
}

}  // namespace
}  // namespace korvane::test
