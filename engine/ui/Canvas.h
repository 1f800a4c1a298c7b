#pragma once
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class DrawListBuilder;
class RectTransform;
struct DrawSortKey;

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over everything after the cameras; world space is screen pixels
    ScreenSpaceCamera,   // a plane `planeDistance` in front of `worldCamera`, filling its view
    WorldSpace,          // placed by its own transform, drawn by every camera
};

// How the reference layout is fitted to the screen (or the camera's rectangle).
enum class CanvasScaleMode {
    ConstantPixelSize,    // one unit is `scaleFactor` pixels
    ScaleWithScreenSize,  // scale between width and height fit by `matchWidthOrHeight`; the canvas
                          // grows or shrinks on the other axis with the screen's aspect
    Expand,               // the whole reference fits at the smaller of the two axes' scales, and the
                          // canvas grows beyond it on the other axis: a portrait layout stays whole
                          // in a landscape window, and a landscape layout in a portrait one
    Fit,                  // letter-box: the canvas is exactly the reference size, as large as fits,
                          // centred, with bars of `letterboxColor` over the rest
};

// The root of a user-interface tree. Must sit on an object made with a RectTransform; its
// descendants' Graphics are drawn in hierarchy order (later on top) and receive pointer events
// front to back. Canvases with a higher `sortingOrder` draw over lower ones.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{540, 960};
    float matchWidthOrHeight = 0;  // 0 fits the width, 1 the height
    float constantScaleFactor = 1;
    Color letterboxColor = Color::black;

    // Pixels per canvas unit, as last laid out.
    float scaleFactor() const { return scaleFactor_; }
    RectTransform* rectTransform() const;
    // The camera through which this canvas is seen: null for overlay canvases.
    const Camera* eventCamera() const;
    // The screen area the canvas maps to (the camera's rectangle for camera canvases).
    Rect screenArea() const;

    // Places the root to fill its screen area; runs every frame before events and rendering.
    void UpdateRoot();
    // Adds the canvas's graphics to the builder's open pass. Camera and world canvases pass the
    // key their commands sort by among the camera's blended objects.
    void Emit(DrawListBuilder& builder, const DrawSortKey* cameraKey, bool drawsPixels);

    // Enabled root canvases, in the order they draw (camera and world canvases first by sorting
    // order, then overlay canvases by sorting order).
    static std::vector<Canvas*> RootCanvases();
    static std::span<Canvas* const> all() { return canvases_; }
    // The outermost canvas above `t` (or on it), or null.
    static Canvas* RootOf(const Transform* t);
    // The screen-space corners of a rectangle: bottom-left, top-left, top-right, bottom-right.
    static void ScreenCorners(const RectTransform& rt, Vector2 (&corners)[4]);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool isRoot() const;
    void EmitLetterbox(DrawListBuilder& builder);
    float ScaleFor(Vector2 screenSize) const;

    float scaleFactor_ = 1;
    Vector2 lastScreenSize_{-1, -1};
    static inline std::vector<Canvas*> canvases_;
};

}  // namespace engine
