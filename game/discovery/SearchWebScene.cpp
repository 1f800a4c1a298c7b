#include "game/discovery/SearchWebScene.h"

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"

namespace korvane {

using engine::Application;
using engine::SceneManager;

void SearchWebScene::Load(bool showPlayModePanel, Game::Mode mode) {
    showPanel = mode;
    showPlayMode = showPlayModePanel;
    if (SceneManager::IsRegistered(sceneName)) {
        SceneManager::LoadScene(std::string(sceneName));
        return;
    }
    if (exitWithoutHub_) {
        exitWithoutHub_(mode);
        return;
    }
    Application::Quit();
}

void SearchWebScene::SetExitWithoutHub(std::function<void(Game::Mode)> handler) {
    exitWithoutHub_ = std::move(handler);
}

}  // namespace korvane
