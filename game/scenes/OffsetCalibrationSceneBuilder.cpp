/*
 * Builds the scene where the player taps along to a beat: a camera, a coloured backdrop, two
 * glowing rings and a canvas with the calibration layout. Register hands SceneManager a callback,
 * and Build runs when that callback is called. The helpers each return the piece that the
 * controller from the layout drives, and Build wires these in before the objects wake.
 */
#include "game/scenes/OffsetCalibrationSceneBuilder.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/playfield/BackgroundColors.h"
#include "game/playfield/LineRing.h"
#include "game/playfield/OffsetCalibration.h"
#include "game/playfield/QuadTex.h"

namespace korvane {

namespace {

// The round's colours: waiting and counting in, tapping along, done.
const Color roundColors[] = {Color(0.03f, 0.05f, 0.13f, 1), Color(0.02f, 0.11f, 0.16f, 1),
                             Color(0.09f, 0.04f, 0.14f, 1)};

BackgroundColors* BuildBackground() {
    GameObject* go = GameObject::Create("Background");
    // At z 30 the backdrop lies behind the rings at z 0, 40 units from the camera at z -10.
    go->transform()->SetPosition({0, 0, 30});
    go->transform()->SetLocalScale({200, 200, 1});
    go->AddComponent<QuadTex>();
    go->AddComponent<MeshRenderer>()->material = Material::Create(roundColors[0], BlendMode::Opaque);
    auto* background = go->AddComponent<BackgroundColors>();
    // The order matters: entry 0 is also the material's starting colour and the camera's clear
    // colour, so the scene opens in one even tone.
    background->colors.assign(std::begin(roundColors), std::end(roundColors));
    return background;
}

Transform* BuildRings() {
    GameObject* rings = GameObject::Create("Rings");
    rings->transform()->SetPosition({0, 1.3f, 0});
    auto ring = [&](const char* name, float radius, float width, Color color) {
        GameObject* go = GameObject::Create(name, rings->transform());
        auto* line = go->AddComponent<LineRenderer>();
        line->SetColor(color);
        line->material = Material::Create(Color::white, BlendMode::Additive);
        auto* shape = go->AddComponent<LineRing>();
        shape->m_radius = radius;
        shape->m_lineWidth = width;
    };
    // Both rings share a centre and a hue; the outer one is thinner and fainter, 0.4 units further
    // out.
    ring("BeatRing", 1.6f, 0.07f, Color(0.56f, 0.91f, 1, 0.9f));
    ring("OuterRing", 2.0f, 0.03f, Color(0.56f, 0.91f, 1, 0.35f));
    return rings->transform();
}

}  // namespace

void OffsetCalibrationSceneBuilder::Register() {
    OffsetCalibration::Register();
    SceneManager::Register(std::string(sceneName), [] { Build(); });
}

void OffsetCalibrationSceneBuilder::Build() {
    // Holds back waking until Close, so that the controller does not wake with `background` and
    // `ring` unset.
    Runtime::AwakeBatch batch;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = roundColors[0];
    BackgroundColors* background = BuildBackground();
    Transform* rings = BuildRings();

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::Expand;
    // The layout's root must carry an OffsetCalibration, as the pointer is used at once.
    auto* calibration =
        Layouts::Instantiate("OffsetCalibration", canvasObject->transform())->GetComponent<OffsetCalibration>();
    calibration->background = background;
    calibration->ring = rings;
    batch.Close();
}

}  // namespace korvane
