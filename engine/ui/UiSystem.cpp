/*
 * Ties the UI to a runtime's frame: one hook lays out the canvases and processes events, the other
 * lays out again, builds the draw list and renders it. Both work on a single shared State that
 * Install fills, so Install has to come before anything that uses the events or the backend.
 * Canvases with an event camera are drawn among that scene's cameras, the rest in passes of their
 * own afterwards.
 */
#include "engine/ui/UiSystem.h"

#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {

struct State {
    Runtime* runtime = nullptr;
    std::unique_ptr<EventSystem> events;
    std::unique_ptr<NullRenderBackend> null;
    // Not owned: either the caller's backend or the one held by `null`.
    RenderBackend* backend = nullptr;
    DrawList list;
    std::vector<std::function<void(std::optional<Picture>)>> captures;
    int uiHook = 0, renderHook = 0;
};

State& S() {
    static State state;
    return state;
}

void RenderFrame() {
    State& s = S();
    // Picks up changes made since the layout in the event hook, so they are drawn in this frame.
    UiSystem::UpdateLayout();
    UiSystem::BuildDrawList(s.list, s.backend->DrawsPixels());
    s.backend->Render(s.list);
    if (!s.captures.empty()) {
        std::optional<Picture> image = s.backend->ReadPixels();
        // Taken out of the State before the calls, so a callback that asks for another capture
        // joins the next frame's list instead of growing the one being looped over.
        auto waiting = std::move(s.captures);
        s.captures.clear();
        for (auto& done : waiting) done(image);
    }
}

}  // namespace

void UiSystem::Install(Runtime& runtime, RenderBackend* backend) {
    // Each runtime attaches its backend once, when it is made; a new runtime may sit where an old
    // one was, so every call hooks in afresh.
    State& s = S();
    s.runtime = &runtime;
    s.events = std::make_unique<EventSystem>();
    if (!s.null) s.null = std::make_unique<NullRenderBackend>();
    s.backend = backend ? backend : s.null.get();
    s.list.Clear();
    // Captures still waiting are dropped without being called.
    s.captures.clear();
    s.uiHook = runtime.AddHook(FramePhase::UiEvents, [] {
        // Events are processed against rectangles that are up to date.
        UpdateLayout();
        S().events->Process();
    });
    s.renderHook = runtime.AddHook(FramePhase::Render, [] { RenderFrame(); });
}

// To be called before a backend is destroyed, as the State would otherwise keep a dangling
// pointer. A backend that is not the current one changes nothing.
void UiSystem::ForgetBackend(RenderBackend* backend) {
    if (S().backend == backend) S().backend = S().null.get();
}

bool UiSystem::installed() { return S().runtime != nullptr && Runtime::Current() == S().runtime; }

EventSystem& UiSystem::events() { return *S().events; }
RenderBackend& UiSystem::renderBackend() { return *S().backend; }
NullRenderBackend* UiSystem::nullBackend() { return S().backend == S().null.get() ? S().null.get() : nullptr; }
const DrawList& UiSystem::lastDrawList() { return S().list; }

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : Canvas::RootCanvases()) {
        canvas->UpdateRoot();
        LayoutRebuilder::Rebuild(*canvas->transform());
    }
}

void UiSystem::BuildDrawList(DrawList& list, bool drawsPixels) {
    list.Clear();
    list.screenWidth = Screen::width();
    list.screenHeight = Screen::height();
    DrawListBuilder builder(list);
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    SceneRenderer::DrawCameras(builder, [&](const Camera& camera, RenderContext& context) {
        for (Canvas* canvas : canvases) {
            const Camera* seenBy = canvas->eventCamera();
            // A world-space canvas is drawn for each camera visited, the other kinds only for
            // their own. One without an event camera is left to the loop below.
            const bool drawnHere = canvas->renderMode == RenderMode::WorldSpace || seenBy == &camera;
            if (!seenBy || !drawnHere) continue;
            DrawSortKey key;
            key.queue = 3000;
            key.sortingOrder = canvas->sortingOrder;
            key.distance = canvas->renderMode == RenderMode::ScreenSpaceCamera
                               ? canvas->planeDistance
                               : context.DistanceTo(canvas->transform()->position());
            canvas->Emit(builder, &key, drawsPixels);
        }
    });
    const float w = float(Screen::width()), h = float(Screen::height());
    for (Canvas* canvas : canvases) {
        if (canvas->eventCamera()) continue;
        // The projection spans 0 to the screen's width and height, so one unit is one pixel.
        builder.BeginPass("Canvas " + canvas->gameObject()->name, {0, 0, Screen::width(), Screen::height()},
                          Matrix4x4::Ortho(0, w, 0, h, -10000, 10000));
        canvas->Emit(builder, nullptr, drawsPixels);
        builder.EndPass();
    }
}

void UiSystem::CaptureNextFrame(std::function<void(std::optional<Picture>)> done) {
    S().captures.push_back(std::move(done));
}

}  // namespace engine
