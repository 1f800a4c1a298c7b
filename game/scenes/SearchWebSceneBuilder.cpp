/*
 * Builds the hub scene and wires it to the services it uses. Register names the layout components
 * and gives the scene manager a callback, so the camera, canvas and layout are made only when the
 * scene loads. The functions the hub calls sit in the shared SearchWebScene::seams: Register fills
 * in remote configuration, ConnectCommunity the account, search and dialog ones. The two dialog
 * openers remember their panel between calls, so a hidden one is shown again instead of being made
 * twice.
 */
#include "game/scenes/SearchWebSceneBuilder.h"

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/community/FindUGCPanel.h"
#include "game/community/HubCommunity.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/discovery/GameLevelPanel.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/SearchWebView.h"
#include "game/discovery/VideoNode.h"
#include "game/editor/CreatePanel.h"
#include "game/platform/RemoteConfigService.h"
#include "game/scenes/EditSceneBuilder.h"

namespace korvane {

void SearchWebSceneBuilder::Register() {
    SearchWebScene::Register();
    SearchWebView::Register();
    ScrollNodePanel::Register();
    VideoNode::Register();
    PlayModePanel::Register();
    GameLevelPanel::Register();
    // A seam that is already set stays, so a replacement put in before Register wins over the real
    // fetch.
    if (!SearchWebScene::seams.remoteConfig) {
        SearchWebScene::seams.remoteConfig = [](std::function<void(const RemoteConfigSet&)> onReady) {
            // The response is ignored: onReady gets the set the service holds when the fetch calls
            // back.
            RemoteConfigService::I().FetchConfigs(
                [onReady](const RemoteConfigResponse&) { onReady(RemoteConfigService::I().config()); });
        };
    }
    SceneManager::Register(std::string(SearchWebScene::sceneName), [] { Build(); });
}

namespace {

void AddFavoriteBeatRow(const std::string& beatId, Transform* content, std::function<bool()> stillListed) {
    if (!PFUser::I || !PFUser::I->pfBeat) return;
    PFUser::I->pfBeat->GetItem(beatId, [list = Ref<Transform>(content),
                                        stillListed = std::move(stillListed)](const playfab::CatalogItem* item) {
        // A missing beat is left out; so is everything once the list has gone with its scene or been
        // filled anew.
        if (!item || !list || (stillListed && !stillListed())) return;
        // The action keeps its own copy of the item, because it may run after this callback has
        // returned, when the pointer need no longer be valid.
        VideoNode::CreateBeat(list.get(), *item, [beat = *item] { FindUGCPanel::PlayBeat(beat); });
    });
}

// One community list per hub scene: hidden by its back button, shown again by the next Find.
void OpenFindUGC() {
    static Ref<FindUGCPanel> panel;
    if (panel) {
        panel->gameObject()->SetActive(true);
        return;
    }
    panel = FindUGCPanel::Show(nullptr);
}

// Shows the kept panel or makes one from its layout. The reference turns empty when the panel is
// destroyed with its scene, so the next scene gets a new one.
void OpenCreatePanel() {
    static Ref<CreatePanel> panel;
    if (panel) {
        panel->gameObject()->SetActive(true);
        return;
    }
    // Build gives the canvas this name, so the two must change together. Without a canvas nothing
    // opens and the reference stays empty, so the next call tries again.
    GameObject* canvas = GameObject::Find("Canvas");
    if (!canvas) return;
    panel = Layouts::Instantiate(EditSceneBuilder::createPanelLayout, canvas->transform())->GetComponent<CreatePanel>();
}

}  // namespace

void SearchWebSceneBuilder::ConnectCommunity() {
    HubSeams& seams = SearchWebScene::seams;
    seams.accountExists = &HubCommunity::AccountExists;
    seams.accountLoggedIn = &HubCommunity::AccountLoggedIn;
    seams.createAccount = &HubCommunity::CreateAccount;
    seams.playerName = &HubCommunity::PlayerName;
    seams.searchHotBeats = &HubCommunity::SearchHotBeats;
    seams.addFavoriteBeatRow = &AddFavoriteBeatRow;
    seams.openFindUGC = &OpenFindUGC;
    seams.openCreatePanel = &OpenCreatePanel;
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
    // The scene's name is also the name of its layout.
    Layouts::Instantiate(SearchWebScene::sceneName, canvasObject->transform());
}

}  // namespace korvane
