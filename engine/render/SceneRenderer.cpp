#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

PixelRect SceneRenderer::Viewport(const Camera& camera) {
    const Rect r = camera.pixelRect();
    const int x0 = std::clamp(int(std::lround(r.xMin())), 0, Screen::width());
    const int y0 = std::clamp(int(std::lround(r.yMin())), 0, Screen::height());
    const int x1 = std::clamp(int(std::lround(r.xMax())), 0, Screen::width());
    const int y1 = std::clamp(int(std::lround(r.yMax())), 0, Screen::height());
    return {x0, y0, x1 - x0, y1 - y0};
}

void SceneRenderer::DrawCameras(DrawListBuilder& builder, const CameraExtras& extras) {
    std::vector<Camera*> cameras(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras) {
        if (!camera->isActiveAndEnabled()) continue;
        const PixelRect viewport = Viewport(*camera);
        if (viewport.width <= 0 || viewport.height <= 0) continue;
        const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        DrawPass& pass = builder.BeginPass("Camera " + camera->gameObject()->name, viewport, viewProjection);
        const bool clearsColor =
            camera->clearFlags == CameraClearFlags::SolidColor || camera->clearFlags == CameraClearFlags::Skybox;
        pass.clearColor = clearsColor;
        pass.clearDepth = camera->clearFlags != CameraClearFlags::Nothing;
        const Color bg = camera->backgroundColor;
        pass.clearRgba = {bg.r, bg.g, bg.b, bg.a};

        const Transform* t = camera->transform();
        RenderContext context{builder, *camera, t->position(), t->forward(), camera->orthographic};
        for (Renderer* renderer : Renderer::all()) {
            const int layer = renderer->gameObject()->layer;
            if (layer < 0 || layer > 31 || !(camera->cullingMask & (1 << layer))) continue;
            renderer->Draw(context);
        }
        if (extras) extras(*camera, context);
        builder.EndPass();
    }
}

}  // namespace engine
