#include "game/scenes/PlaySceneBuilder.h"

#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/discovery/SearchWebScene.h"
#include "game/platform/YoutubePlayer.h"
#include "game/playfield/GMXGround.h"
#include "game/playfield/OffsetCalibration.h"
#include "game/playfield/ReplayPlayback.h"
#include "game/playfield/ReplayRecorder.h"
#include "game/playfield/TexX2.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/OffsetCalibrationSceneBuilder.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/GameNotes.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPanel.h"
#include "game/session/TubePlayClock.h"
#include "game/sheet/Rand.h"
#include "game/video/RawImageVideoScreen.h"
#include "game/video/TubeAudioAnalyzer.h"
#include "game/video/TubePlayer.h"

namespace korvane {

namespace {

constexpr int sparklesPerRecord = 28;

// Owns the play clock adapter for as long as the scene lives.
class PlayClockHolder : public Behaviour {
public:
    std::unique_ptr<TubePlayClock> clock;
};

GameObject* MakeCanvas(const char* name, int sortingOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // The panels are laid out for a phone held upright: a landscape window shows them whole.
    canvas->scaleMode = CanvasScaleMode::Expand;
    return go;
}

// The video picture fills the whole window behind the 3D scene, whatever viewport the main camera's
// aspect rules leave the playfield: a camera of its own, first to draw, that clears the window and
// draws nothing but the picture's canvas. The main camera clears only depth, so its viewport shows the
// picture under the playfield.
RawImageVideoScreen* BuildVideoScreen(Camera* mainCamera) {
    GameObject* cameraObject = GameObject::Create("VideoCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->depth = mainCamera->depth - 1;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = mainCamera->backgroundColor;
    camera->cullingMask = 0;
    mainCamera->clearFlags = CameraClearFlags::Depth;

    GameObject* go = GameObject::CreateWith<RectTransform>("VideoCanvas");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = camera->farClipPlane * 0.9f;
    canvas->sortingOrder = PlaySceneBuilder::videoSortingOrder;
    GameObject* picture = GameObject::CreateWith<RectTransform>("VideoScreen", go->transform());
    picture->transformAs<RectTransform>()->Stretch();
    picture->AddComponent<RawImage>()->raycastTarget = false;
    return picture->AddComponent<RawImageVideoScreen>();
}

// Sparkles fly off along the new-record label, ten canvas units to a unit of their flight.
void BurstSparkles(Text* label) {
    auto* rect = dynamic_cast<RectTransform*>(label->transform());
    if (!rect) return;
    const float halfWidth = rect->sizeDelta().x * 0.35f;
    for (int i = 0; i < sparklesPerRecord; ++i) {
        TexX2* sparkle = TexX2::Create({0, 0}, rect->parent(), 10);
        if (!sparkle) return;
        // On the label's anchors, so that their positions are counted from the same point.
        auto* at = static_cast<RectTransform*>(sparkle->transform());
        at->SetAnchors(rect->anchorMin(), rect->anchorMax());
        at->SetAnchoredPosition(rect->anchoredPosition() + Vector2(Rand::FS() * halfWidth, 0));
    }
}

}  // namespace

// The scene that PlayGameScene::Load opens for the saved game type.
static_assert(PlaySceneBuilder::sceneName == Game::playGameScenes[static_cast<size_t>(Game::Type::GMX)]);

void PlaySceneBuilder::Register() {
    SceneManager::Register(std::string(sceneName), [] { Build(); });
}

void PlaySceneBuilder::Build() {
    Parts parts = BuildVideoPlayfield(sessionHudLayout, nullptr);
    GameObject* pauseObject = Layouts::Instantiate("PausePanel", parts.panels);
    pauseObject->SetActive(false);  // wakes when first opened

    auto* scene = GameObject::Create("PlayGameScene")->AddComponent<PlayGameScene>();
    scene->hud = parts.hud;
    scene->loadingPanel = parts.loading;
    scene->pausePanel = pauseObject->GetComponent<PausePanel>();
    parts.objects.game->scene = scene;

    // Every play seeds its effect generators when its video starts; a live one is recorded.
    TubePlayer* tube = parts.tube;
    if (!ReplayPlayback::replay) GameObject::Create("ReplayRecorder")->AddComponent<ReplayRecorder>()->tube = tube;
    tube->seams.playStarted = [tube](float speed) {
        // A replay's clock runs on the device offset its play had.
        if (ReplayPlayback::replay) tube->deviceAdjustSec = ReplayPlayback::replay->deviceAdjustSec;
        const ReplaySeeds seeds = ReplayPlayback::SeedPlay();
        if (ReplayRecorder::I) ReplayRecorder::I->Begin(seeds, speed);
    };
    tube->seams.readVideo = [](engine::VideoReading& reading) {
        ReplayPlayback::TakeReading(reading);
        if (ReplayRecorder::I) ReplayRecorder::I->NoteReading(reading);
    };
}

PlaySceneBuilder::Parts PlaySceneBuilder::BuildVideoPlayfield(
    std::string_view hudLayout, const std::function<GMXNotes*(GameObject*)>& addPlayfield) {
    // The clock first, so that its Update runs before every reader's in each frame.
    GameObject* tubeObject = GameObject::Create("TubePlayer");
    tubeObject->AddComponent<YoutubePlayer>();
    TubePlayer* tube = tubeObject->AddComponent<TubePlayer>();

    // The objects wake together once the scene is built: the controllers bind their layouts' elements then.
    GMXPlayfieldBuilder::Objects objects = GMXPlayfieldBuilder::Build(addPlayfield);
    Game* game = objects.game;
    RawImageVideoScreen* screen = BuildVideoScreen(objects.camera);

    auto* hud = Layouts::Instantiate(hudLayout, objects.hud->transform())->GetComponent<LayoutRoot>();
    game->huds.push_back(hud);

    GameObject* panels = MakeCanvas("Canvas", panelSortingOrder);  // the dialogs' root too
    game->uiRoot = panels->transform();
    auto* loading = Layouts::Instantiate("LoadingPanel", panels->transform())->GetComponent<LoadingPanel>();
    PlayGameScene::loadHub = [](bool showPlayModePanel, Game::Mode mode) {
        SearchWebScene::Load(showPlayModePanel, mode);
    };
    ResultPanel::onNewRecordShown = [](Text* label) { BurstSparkles(label); };
    // The calibration goes back to the hub, as Next would have.
    ResultPanel::openCalibration = [] {
        OffsetCalibration::onBack = [] { PlayGameScene::LoadHub(true, Game::GetGameMode()); };
        SceneManager::LoadScene(std::string(OffsetCalibrationSceneBuilder::sceneName));
    };

    auto* holder = tubeObject->AddComponent<PlayClockHolder>();
    holder->clock = std::make_unique<TubePlayClock>(tube);
    game->clock = holder->clock.get();
    game->tubePlayer = tube;

    tube->seams.loadingPanel.ratio = [] { return LoadingPanel::I ? LoadingPanel::I->GetRatio() : 0.0f; };
    tube->seams.loadingPanel.setRatio = [](float r) {
        if (LoadingPanel::I) LoadingPanel::I->SetRatio(r);
    };
    tube->seams.loadingPanel.showPlayButtons = [](std::function<void(float)> onPlay) {
        if (LoadingPanel::I) LoadingPanel::I->ShowPlayButton(std::move(onPlay));
    };
    auto showFailure = [](const std::string& reason, bool final) {
        if (LoadingPanel::I) LoadingPanel::I->ShowFailure(reason, final);
    };
    tube->seams.loadingPanel.showFailure = showFailure;
    tube->seams.setGamePause = [](bool flag, float speed) { GameBehaviour::SetPause(flag, speed); };
    // The generator and its own stream player exist only in a play that generates its sheet: a
    // replay of a stored sheet never opens the video a second time.
    tube->seams.analyzerPlay = [tubeObject, game, showFailure](const std::string& vid, std::function<void()> onReady) {
        TubeAudioAnalyzer* analyzer = TubeAudioAnalyzer::Create(tubeObject->transform());
        analyzer->setNotes = [game](const std::shared_ptr<TubeAudioAnalyzer::NotesArray>& notes) {
            if (game->gameNotes) game->gameNotes->SetNotes(notes);
        };
        analyzer->setRatio = [](float r) {
            if (LoadingPanel::I) LoadingPanel::I->SetRatio(r);
        };
        analyzer->showFailure = showFailure;
        analyzer->Play(vid, std::move(onReady));
    };
    tube->rawImageVideoScreen = screen;
    objects.ground->rawImage = screen->GetComponent<RawImage>();
    return {tube, objects, hud, panels->transform(), loading};
}

}  // namespace korvane
