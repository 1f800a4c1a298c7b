// Building a frame's draw list, and drawing it with OpenGL: 500 sprites, 50 lines of 12 points and a
// canvas of 40 widgets (a panel, 13 buttons with their labels and 13 texts), seen by one camera.
//   BM_BuildDrawList   headless: layout and draw-list building on the CPU (text measured, not drawn)
//   BM_OpenGLFrame     a whole frame in an offscreen SDL window: layout, draw list, OpenGL drawing
//                      and swap, on whatever OpenGL the machine has (Mesa llvmpipe without a GPU)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ProceduralSprites.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Both benchmarks call this before constructing their Runtime. The headless flag must match the
// backend that follows: true with HeadlessBackend, false with SdlBackend.
void Initialize(bool headless) {
    AppOptions options;
    options.headless = headless;
    options.dataDir = bench::PrivateTempDir() + "/rendering";
    Application::Initialize(options);
}

// Creates the object with a RectTransform from the start, because the size is set through that
// type on the next line.
GameObject* Widget(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->transformAs<RectTransform>()->SetSizeDelta(size);
    return go;
}

// 500 sprites, 50 lines, and 40 widgets.
void BuildScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    const std::shared_ptr<Sprite> shapes[] = {ProceduralSprites::Disc(), ProceduralSprites::Ring(),
                                              ProceduralSprites::Diamond(), ProceduralSprites::Glow()};
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("sprite");
        // A grid of 25 columns and 20 rows, with depth cycling through 0 to 6. For example, i =
        // 499 is column 24, row 19, and lands at (3, 4.5, 2).
        go->transform()->SetPosition({float(i % 25) * 0.25f - 3, float(i / 25) * 0.5f - 5, float(i % 7)});
        go->transform()->SetLocalScale({0.3f, 0.3f, 1});
        auto* s = go->AddComponent<SpriteRenderer>();
        // Neighbouring sprites never share a shape, so the draw list can't treat the grid as one
        // run of a single sprite.
        s->sprite = shapes[i % 4];
        s->color = Color::HSVToRGB(float(i % 50) / 50.0f, 0.6f, 1);
    }
    // Lines start at x = -3 and end at 2.5, stacked 0.2 apart from y = -5 to 4.8. The sine term
    // bends each one, so its segments are not collinear.
    for (int i = 0; i < 50; ++i) {
        auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
        std::vector<Vector3> points;
        for (int k = 0; k < 12; ++k)
            points.push_back({float(k) * 0.5f - 3, float(i) * 0.2f - 5 + 0.2f * float(std::sin(double(k))), 1});
        line->SetPositions(points);
        line->SetWidth(0.05f);
    }
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Widget("Panel", canvas->transform(), {520, 940});
    panel->AddComponent<Image>()->sprite = ProceduralSprites::RoundedRect();
    panel->GetComponent<Image>()->type = Image::Type::Sliced;
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    // With height control and expansion off, rows keep the heights given below. They need 13 * (40
    // + 24) plus 25 gaps of 4, or 932 of the panel's 940, before any padding.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    auto label = [](Transform* parent, const std::string& name, Vector2 size, const std::string& content) {
        auto* text = Widget(name, parent, size)->AddComponent<Text>();
        text->text = content;
        text->fontSize = 20;
        text->alignment = TextAnchor::MiddleCenter;
        return text;
    };
    // Each pass adds three, so 13 passes go from 1 to exactly 40. The limit is tested only between
    // rows: a limit of 41 would end at 43.
    int widgets = 1;  // the panel
    for (int row = 0; widgets < 40; ++row) {
        GameObject* button = Widget("btn" + std::to_string(row), panel->transform(), {0, 40});
        button->AddComponent<Image>()->sprite = ProceduralSprites::RoundedRect();
        button->AddComponent<Button>();
        // The size starts at zero because Stretch then fits the label to its button. The text
        // mixes Latin and Japanese characters, so measuring covers both.
        label(button->transform(), "text", {0, 0}, "Button " + std::to_string(row) + " ボタン")
            ->rectTransform()
            ->Stretch();
        label(panel->transform(), "info" + std::to_string(row), {0, 24}, "Best: " + std::to_string(row * 1234));
        widgets += 3;  // the button, its label and the text below it
    }
}

// Calls the layout and draw-list steps directly instead of RunFrame, which keeps the rest of a
// frame out of the timing.
void BM_BuildDrawList(benchmark::State& state) {
    Initialize(true);
    Runtime runtime(std::make_unique<HeadlessBackend>());
    BuildScene();
    // Runs untimed, so first-frame setup stays out of the measurement.
    runtime.RunFrames(2);
    DrawList list;
    for (auto _ : state) {
        UiSystem::UpdateLayout();
        UiSystem::BuildDrawList(list, false);
        // Keeps the compiler from discarding the list as an unused result.
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Read after the loop, so the counters describe the final list and are not sums over
    // iterations.
    state.counters["commands"] = double(list.CommandCount());
    state.counters["vertices"] = double(list.vertices.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_OpenGLFrame(benchmark::State& state) {
    // Must come before SdlBackend is created. The last argument, 0, leaves a driver already set in
    // the environment in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Initialize(false);
    WindowOptions window;
    // With vsync on, the swap could wait for the display and hide the cost of the frame.
    window.vsync = false;
    Runtime runtime(std::make_unique<SdlBackend>(window));
    BuildScene();
    runtime.RunFrames(3);
    for (auto _ : state) runtime.RunFrame();
    // Taken from the last frame's list, for comparison with the headless count.
    state.counters["commands"] = double(UiSystem::lastDrawList().CommandCount());
}
BENCHMARK(BM_OpenGLFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
