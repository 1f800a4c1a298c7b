#include "game/scenes/SearchWebSceneBuilder.h"

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/discovery/GameLevelPanel.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/SearchWebView.h"
#include "game/discovery/VideoNode.h"
#include "game/platform/RemoteConfigService.h"

namespace korvane {

void SearchWebSceneBuilder::Register() {
    SearchWebScene::Register();
    SearchWebView::Register();
    ScrollNodePanel::Register();
    VideoNode::Register();
    PlayModePanel::Register();
    GameLevelPanel::Register();
    if (!SearchWebScene::seams.remoteConfig) {
        SearchWebScene::seams.remoteConfig = [](std::function<void(const RemoteConfigSet&)> onReady) {
            RemoteConfigService::I().FetchConfigs(
                [onReady](const RemoteConfigResponse&) { onReady(RemoteConfigService::I().config()); });
        };
    }
    SceneManager::Register(std::string(SearchWebScene::sceneName), [] { Build(); });
}

void SearchWebSceneBuilder::Build() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.02f, 0.04f, 0.11f, 1);

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    // Laid out for a phone held upright: a landscape window shows it whole.
    canvas->scaleMode = CanvasScaleMode::Expand;
    Layouts::Instantiate(SearchWebScene::sceneName, canvasObject->transform());
}

}  // namespace korvane
