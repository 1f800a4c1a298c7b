#pragma once
#include <functional>

#include "engine/render/DrawListBuilder.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

// Turns the cameras and renderers of the scene into draw passes: one pass per enabled camera in
// increasing depth, each inside the camera's pixel rectangle and cleared as its clear flags say,
// with opaque commands first and blended ones back to front.
class SceneRenderer {
public:
    // Lets the user interface add what a camera draws besides renderers (canvases drawn by that
    // camera), called inside the camera's pass before it is sorted.
    using CameraExtras = std::function<void(const Camera& camera, RenderContext& context)>;

    static void DrawCameras(DrawListBuilder& builder, const CameraExtras& extras = {});
    // A camera's pixel rectangle rounded to whole pixels, clipped to the screen.
    static PixelRect Viewport(const Camera& camera);
};

}  // namespace engine
