// The title scene on the headless backend, as a player meets it: its texts in both languages, the
// first start's version record, Play handing the first demo to the play scene through the save
// store (and the play coming back to the title), Settings, Quit and Ctrl+Q.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TitleSceneBuilder.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/TitleScene.h"
#include "game/session/Game.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

class TitleSceneTest : public ::testing::Test {
protected:
    explicit TitleSceneTest(const std::string& language = "en_US.UTF-8") : app(1.0 / 60, 540, 960, language) {
        EJSaveData::ResetForTests();
        RegisterScenes();
    }
    ~TitleSceneTest() override { EJSaveData::ResetForTests(); }

    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }
    void OpenTitle() {
        SceneManager::LoadScene(std::string(TitleSceneBuilder::sceneName));
        app.RunFrames(2);
        ASSERT_TRUE(Shown("TitleScene"));
    }
    // A stored value as the save file holds it, read by a second store on the same file.
    static float VerOnDisk() {
        const EJSaveData::SaveDataBase& open = EJSaveData::savedatabase();
        return EJSaveData::SaveDataBase(open.Path(), open.FileName()).GetFloat("ver", 0);
    }
    void PressCtrlQ() {
        app.backend().Key(KeyCode::LeftControl, true);
        driver.PressKey(KeyCode::Q);
        app.backend().Key(KeyCode::LeftControl, false);
        app.RunFrames(1);
    }

    HeadlessApp app;
    TestDriver driver{app};
};

class TitleSceneJapaneseTest : public TitleSceneTest {
protected:
    TitleSceneJapaneseTest() : TitleSceneTest("ja_JP.UTF-8") {}
};

TEST_F(TitleSceneTest, EnglishShowsOneSubtitleTheVersionOnceAndRecordsTheFirstVersion) {
    OpenTitle();
    EXPECT_TRUE(Shown("SubtitleEn"));
    EXPECT_FALSE(Shown("SubtitleJp"));
    const std::string credit = TextOf("creditText");
    EXPECT_TRUE(credit.ends_with("  v0.1")) << credit;
    EXPECT_EQ(credit.find("v0.1"), credit.rfind("v0.1")) << credit;
    EXPECT_EQ(TextOf("textPlay"), "PLAY");
    EXPECT_EQ(TextOf("textSettings"), "Settings");
    EXPECT_EQ(Application::targetFrameRate(), TitleScene::targetFrameRate);
    EXPECT_FLOAT_EQ(EJSaveData::GetFloat("ver", 0), 0.1f);
    EXPECT_FLOAT_EQ(VerOnDisk(), 0.1f);
    // The run's remote configuration starts on the title; without an address it completes at once.
    ASSERT_NE(RemoteConfigManager::I, nullptr);
    EXPECT_TRUE(driver.RunUntil([] { return RemoteConfigManager::startupDone(); }, 30));
    EXPECT_FALSE(Shown("PanelWaitMask"));

    // A later start keeps the install's first version, and the credit still names the version once.
    EJSaveData::SetFloat("ver", 0.05f);
    OpenTitle();
    EXPECT_FLOAT_EQ(EJSaveData::GetFloat("ver", 0), 0.05f);
    EXPECT_EQ(TextOf("creditText"), credit);
}

TEST_F(TitleSceneJapaneseTest, JapaneseShowsOnlyTheJapaneseSubtitle) {
    OpenTitle();
    EXPECT_TRUE(Shown("SubtitleJp"));
    EXPECT_FALSE(Shown("SubtitleEn"));
    EXPECT_TRUE(TextOf("creditText").ends_with("  v0.1"));
    EXPECT_EQ(TextOf("textPlay"), "プレイ");
}

TEST_F(TitleSceneTest, PlayOpensTheHubEvenOffline) {
    Application::SetReachabilityOverride(0);  // local videos play offline: Play is not gated
    OpenTitle();
    driver.PressKey(KeyCode::Return);  // Return presses Play
    ASSERT_TRUE(driver.RunUntil([] { return Shown("SearchWebScene"); }, 30));
    EXPECT_EQ(SceneManager::activeSceneName(), SearchWebScene::sceneName);
    EXPECT_FALSE(Shown("NetErrorPanel"));
    EXPECT_FALSE(Application::quitCalled());
    Application::SetReachabilityOverride(-1);
}

TEST_F(TitleSceneTest, TheFirstDemoIsHandedToThePlaySceneThroughTheSaveStoreAndLeavingGoesToTheHub) {
    EJSaveData::SetInt(SaveKey::gameLevel, 2);
    OpenTitle();
    ASSERT_TRUE(TitleSceneBuilder::StartFirstDemo());
    ASSERT_TRUE(driver.RunUntil([] { return LoadingPanel::I != nullptr; }, 30));
    EXPECT_EQ(SceneManager::activeSceneName(), PlaySceneBuilder::sceneName);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid, ""), "korvDemo001");
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameMode, -1), static_cast<int>(Game::Mode::AutoGenerate));
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameLevel, -1), 2);

    driver.Click("btnCancel");  // the loading panel's way out
    ASSERT_TRUE(driver.RunUntil([] { return Shown("SearchWebScene"); }, 30));
    EXPECT_FALSE(Application::quitCalled());
}

TEST_F(TitleSceneTest, SettingsOpensThePanelAndQuitEndsTheRun) {
    OpenTitle();
    driver.Click("btnSettings");
    EXPECT_TRUE(Shown("PanelSettings"));
    driver.Click("btnBack");
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelSettings"));
    EXPECT_FALSE(Application::quitCalled());
    driver.Click("btnQuit");
    EXPECT_TRUE(Application::quitCalled());
}

TEST_F(TitleSceneTest, CtrlQQuitsAtOnceOnTheTitle) {
    OpenTitle();
    driver.PressKey(KeyCode::Q);
    EXPECT_FALSE(Application::quitCalled()) << "Q alone is no shortcut";
    PressCtrlQ();
    EXPECT_TRUE(Application::quitCalled());
}

TEST_F(TitleSceneTest, CtrlQInAPlayPausesAndAsksFirst) {
    OpenTitle();
    ASSERT_TRUE(TitleSceneBuilder::StartFirstDemo());
    ASSERT_TRUE(driver.RunUntil([] { return LoadingPanel::I && LoadingPanel::I->actionOnPlay; }, 600));
    driver.PressKey(KeyCode::Space);  // and Space the loading panel's PLAY
    ASSERT_TRUE(driver.RunUntil([] { return LoadingPanel::I == nullptr; }, 60)) << "the play started";
    app.RunFrames(30);

    PressCtrlQ();
    EXPECT_FALSE(Application::quitCalled());
    EXPECT_TRUE(Shown("PanelMessage"));
    EXPECT_EQ(TextOf("message"), "Quit Korvane?");
    EXPECT_TRUE(Shown("PausePanel")) << "the play waits while the player answers";
    driver.Click("btnNo");
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelMessage"));
    EXPECT_FALSE(Application::quitCalled());

    PressCtrlQ();
    driver.Click("btnOk");
    EXPECT_TRUE(Application::quitCalled());
}

}  // namespace
}  // namespace korvane::test
