// One registration of every scene, template and layout component: each layout the game ships builds
// with it, a second registration is refused, and scenes load one another by name in both directions
// (the hub starting a play, the play returning to the hub).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/Game.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlayGameScene.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

using namespace engine;

TEST(ScenesTest, EveryShippedLayoutBuildsWithTheRegisteredComponentsAndNothingRegistersTwice) {
    EJSaveData::ResetForTests();
    HeadlessApp app;
    RegisterScenes();
    EXPECT_TRUE(SceneManager::IsRegistered(PlaySceneBuilder::sceneName));
    EXPECT_TRUE(SceneManager::IsRegistered("UIGallery"));
    EXPECT_TRUE(Templates::IsRegistered("GMXNoteTrace"));

    Transform* canvas = GameObject::CreateWith<RectTransform>("Canvas")->transform();
    canvas->gameObject()->AddComponent<Canvas>();
    int built = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Application::assetsPath() + "/layouts")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        EXPECT_NO_THROW(Object::Destroy(Layouts::Instantiate(name, canvas))) << name;
        ++built;
    }
    EXPECT_GE(built, 8);

    EXPECT_THROW(RegisterScenes(), std::logic_error);
    EJSaveData::ResetForTests();
}

// The hub starts a play the way level selection does, and every way out of the play (here the
// loading panel's cancel) comes back to it with the play-mode panel asked for.
TEST(ScenesTest, AHubStartsAPlayAndThePlayReturnsToTheHub) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({2000}, 4000);
    PlaySceneSession play(options);
    SearchWebScene::showPlayMode = false;
    SearchWebScene::showPanel = Game::Mode::None;

    SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
    play.app().RunFrames(1);
    ASSERT_NE(SearchWebScene::I(), nullptr);

    for (int visit = 1; visit <= 2; ++visit) {
        PlayGameScene::Load();
        ASSERT_TRUE(play.RunUntil([] { return LoadingPanel::I != nullptr; }, 10)) << "visit " << visit;
        EXPECT_EQ(SceneManager::activeSceneName(), PlaySceneBuilder::sceneName);
        EXPECT_EQ(SearchWebScene::I(), nullptr);

        play.driver().Click("btnCancel");
        ASSERT_TRUE(play.RunUntil([] { return SearchWebScene::I() != nullptr; }, 10)) << "visit " << visit;
        play.app().RunFrames(1);
        EXPECT_EQ(SceneManager::activeSceneName(), SearchWebScene::sceneName);
        EXPECT_EQ(Game::I, nullptr);
        EXPECT_TRUE(SearchWebScene::showPlayMode);
        EXPECT_EQ(SearchWebScene::showPanel, Game::Mode::AutoGenerate);
    }
    SearchWebScene::showPlayMode = false;
    SearchWebScene::showPanel = Game::Mode::None;
}

}  // namespace
}  // namespace korvane::test
