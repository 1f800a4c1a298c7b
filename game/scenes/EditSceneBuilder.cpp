/*
 * Registers the builders of three scenes, two for editing a sheet and one for the create dialog,
 * together with the object templates for editing. Both editing scenes start from the same video
 * playfield as a play, switch off the keyboard touches and the score displays, and hand the
 * returned parts to a scene component that runs them. The create scene shares none of this and
 * makes its own camera and canvas. Register has to run before any of these scenes or templates is
 * asked for by name.
 */
#include "game/scenes/EditSceneBuilder.h"

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/editor/CreatePanel.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/EditPausePanel.h"
#include "game/editor/EditStepGMXScene.h"
#include "game/editor/GMXEditCatcher.h"
#include "game/editor/GMXEditNoteTrace.h"
#include "game/editor/GMXNotesEditor.h"
#include "game/playfield/ECharge.h"
#include "game/playfield/KeyboardTouches.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/PlayfieldSprites.h"
#include "game/session/Game.h"
#include "game/session/LoadingPanel.h"
#include "game/session/UIExButtonState.h"

namespace korvane {

namespace {

constexpr int effectsOrder = 10;  // the playfield's hit effects draw at this order too

void RegisterTemplates() {
    // The function given here makes a new object for each instantiation, under the parent passed
    // at that time.
    Templates::Register("GMXEditCatcher", [](Transform* parent) {
        GameObject* go = GameObject::Create("GMXEditCatcher", parent);
        go->AddComponent<GMXEditCatcher>();
        return go;
    });
    // The playfield builder assembles the trace; the callback only puts the editor's component on
    // its root.
    GMXPlayfieldBuilder::RegisterTraceTemplate("GMXEditNoteTrace", "GMXNoteTrace",
                                               [](GameObject* root) { root->AddComponent<GMXEditNoteTrace>(); });
    Templates::Register("ECharge", [](Transform* parent) {
        GameObject* go = GameObject::Create("ECharge", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = PlayfieldSprites::Sized(PlayfieldSprites::GlowRing(), 1.0f);
        // The alpha comes from ECharge's own constant, so the builder and the component agree on
        // the starting value.
        renderer->color = Color(1.0f, 0.85f, 0.35f, ECharge::startAlpha);
        // Additive blending brightens what lies behind the ring instead of covering it.
        renderer->material = Material::Create(Color::white, BlendMode::Additive);
        renderer->sortingOrder = effectsOrder;
        go->AddComponent<ECharge>();
        return go;
    });
}

// The play's score, combo and fever gauge mean nothing while a sheet is made: the playfield's HUD
// keeps only its evaluation texts and guides.
void HideScores(LayoutRoot* playfieldHud) {
    // A name the layout does not have is skipped. The elements are switched off rather than
    // destroyed, so pointers that other components hold to them stay valid.
    for (const char* name : {"FeverGauge", "textFever", "textPlayScore", "textScoreLabel", "textPlayCombo"})
        if (auto* element = playfieldHud->FindOptional<Transform>(name)) element->gameObject()->SetActive(false);
}

EditPausePanel* MakePausePanel(Transform* panels) {
    GameObject* pauseObject = Layouts::Instantiate(EditSceneBuilder::pausePanelLayout, panels);
    pauseObject->SetActive(false);  // wakes when first opened
    return pauseObject->GetComponent<EditPausePanel>();
}

}  // namespace

void EditSceneBuilder::Register() {
    RegisterTemplates();
    EditPausePanel::Register();
    CreatePanel::Register();
    // Only the names and functions are handed over here; no scene object is created during
    // registration.
    SceneManager::Register(std::string(EditGMXScene::sceneName), [] { BuildEdit(); });
    SceneManager::Register(std::string(EditStepGMXScene::sceneName), [] { BuildStep(); });
    SceneManager::Register(std::string(createSceneName), [] { BuildCreate(); });
}

void EditSceneBuilder::BuildCreate() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.02f, 0.03f, 0.09f, 1);
    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");  // the dialogs' root too
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::Expand;
    auto* panel = Layouts::Instantiate(createPanelLayout, canvasObject->transform())->GetComponent<CreatePanel>();
    // The callback is looked up when the panel hides, not now, so it can still be set or changed
    // after the scene is built. With none set, closing the dialog ends the application.
    panel->onHidden = [] {
        if (onCreatePanelHidden) onCreatePanelHidden();
        else Application::Quit();
    };
}

void EditSceneBuilder::BuildEdit() {
    // Filled by the callback below, which captures this local by reference. It therefore has to
    // run before BuildVideoPlayfield returns, and the lines after that rely on the pointer being
    // set.
    GMXNotesEditor* editor = nullptr;
    PlaySceneBuilder::Parts parts =
        PlaySceneBuilder::BuildVideoPlayfield(editHudLayout, [&editor](GameObject* playfield) {
            editor = playfield->AddComponent<GMXNotesEditor>();
            return editor;
        });
    // The recorder reads the cell keys itself: a key is a finger on its cell in every tap mode.
    parts.objects.keyboard->SetEnabled(false);
    HideScores(parts.objects.playfieldHud);
    const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
    // The floor reaches 7.5 beyond the last lane: a last lane at x = 30 gives a half width of
    // 37.5. The last entry is taken as the outermost one, so the list has to end with it; an empty
    // list falls back to 20.
    editor->floorHalfWidth = data.floorLaneX.empty() ? 20.0f : data.floorLaneX.back() + 7.5f;
    editor->floorNearZ = data.floorNear;
    editor->floorFarZ = data.floorFar;

    // The scene component creates none of its helpers: the HUD, editor, loading panel and pause
    // panel are passed in here, and a part added to the scene has to be connected here too.
    auto* scene = GameObject::Create("EditGMXScene")->AddComponent<EditGMXScene>();
    scene->hud = parts.hud;
    scene->notesEditor = editor;
    scene->loadingPanel = parts.loading;
    scene->pausePanel = MakePausePanel(parts.panels);
}

void EditSceneBuilder::BuildStep() {
    // The step scene adds no component of its own to the playfield, hence the null callback; it
    // works with the `gmxNotes` the playfield already has.
    PlaySceneBuilder::Parts parts = PlaySceneBuilder::BuildVideoPlayfield(PlaySceneBuilder::sessionHudLayout, nullptr);
    parts.objects.keyboard->SetEnabled(false);  // the step scene plays by itself; its keys are the panel's
    HideScores(parts.objects.playfieldHud);
    // The step panel hangs under the session HUD's object and goes with it; the scene receives its
    // layout root separately from the HUD's own.
    auto* stepHud = Layouts::Instantiate(stepPanelLayout, parts.objects.hud->transform())->GetComponent<LayoutRoot>();

    auto* scene = GameObject::Create("EditStepGMXScene")->AddComponent<EditStepGMXScene>();
    scene->hud = parts.hud;
    scene->stepHud = stepHud;
    scene->gmxNotes = parts.objects.gmxNotes;
    scene->loadingPanel = parts.loading;
    // Each editing scene gets its own instance of the pause panel, switched off until it is
    // opened.
    scene->pausePanel = MakePausePanel(parts.panels);
}

}  // namespace korvane
