#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/Picture.h"

namespace engine {

class EventSystem;
class NullRenderBackend;
class RenderBackend;
class Runtime;

// The user interface's and the renderer's place in the frame loop: in the UiEvents phase it lays
// out every canvas and runs the event system; in the Render phase it lays out again (LateUpdate may
// have moved things), builds the frame's draw list (cameras in depth order with their renderers
// and camera canvases, then overlay canvases by sorting order) and hands it to the render backend.
class UiSystem {
public:
    // Hooks into `runtime`. `backend` draws the frames and must outlive the runtime's frames; null
    // keeps them in a null backend (headless).
    static void Install(Runtime& runtime, RenderBackend* backend);
    static bool installed();
    // A backend about to be destroyed: frames go to the null backend from now on.
    static void ForgetBackend(RenderBackend* backend);

    static EventSystem& events();
    static RenderBackend& renderBackend();
    // The null backend in use, or null when a real backend draws.
    static NullRenderBackend* nullBackend();
    static const DrawList& lastDrawList();

    // Canvas roots and layout groups brought up to date (also run by the frame hooks).
    static void UpdateLayout();
    // Builds the draw list of the scene as it is now (the Render hook does this every frame).
    static void BuildDrawList(DrawList& list, bool drawsPixels);

    // The picture of the next frame drawn, read back right after drawing; nothing with the null backend.
    static void CaptureNextFrame(std::function<void(std::optional<Picture>)> done);
};

}  // namespace engine
