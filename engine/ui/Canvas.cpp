/*
 * Sizes and places root canvases, then walks their object trees to hand graphics to a
 * DrawListBuilder. UpdateRoot turns the screen area into a scale factor and a root transform; Emit
 * reads that stored factor, so the layout has to run first for the drawing to match the current
 * screen. During the walk, clip rectangles and alpha combine from parent to child and reach the
 * graphics through one shared context. Canvases enter a static list while enabled, from which
 * RootCanvases picks and orders the roots; enabled canvases nested in a root are reached through
 * its walk.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentLookup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// No `a` means unclipped, so `b` alone applies. Rectangles that lie apart give a zero size, not a
// negative one: x 0 to 100 with x 150 to 200 gives x 150, width 0.
std::optional<PixelRect> Intersect(const std::optional<PixelRect>& a, const PixelRect& b) {
    if (!a) return b;
    const int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const int x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect ScreenBounds(const RectTransform& rt) {
    Vector2 corners[4];
    Canvas::ScreenCorners(rt, corners);
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Rounds outward to whole pixels but forgives a thousandth of float error: 9.9995 to 20.0005
    // becomes 10 to 20, not 9 to 21.
    const int ix0 = int(std::floor(x0 + 0.001f)), iy0 = int(std::floor(y0 + 0.001f));
    return {ix0, iy0, int(std::ceil(x1 - 0.001f)) - ix0, int(std::ceil(y1 - 0.001f)) - iy0};
}

// Whether everything `graphic` would draw lies wholly outside the mask's rectangle, by a pixel or
// more. Unknown bounds, no mask, or a corner behind the camera: drawn as usual.
bool MaskedOut(const Graphic& graphic, const UiDrawContext& context) {
    if (!context.clip) return false;
    const std::optional<Rect> local = graphic.DrawnBounds(context);
    if (!local) return false;
    const Matrix4x4& m = graphic.transform()->localToWorldMatrix();
    const Vector3 corners[4] = {{local->xMin(), local->yMin(), 0},
                                {local->xMax(), local->yMin(), 0},
                                {local->xMax(), local->yMax(), 0},
                                {local->xMin(), local->yMax(), 0}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& corner : corners) {
        Vector3 p = m.MultiplyPoint3x4(corner);
        if (context.camera) {
            p = context.camera->WorldToScreenPoint(p);
            // A point behind the camera has no usable screen position, so the graphic is kept. The
            // negated test also keeps it when z is NaN.
            if (!(p.z > 0)) return false;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const PixelRect& clip = *context.clip;
    // With a clip from x 100 to 150, a graphic is dropped if it ends at 99 or less, or starts at
    // 151 or more.
    return x1 <= float(clip.x) - 1 || x0 >= float(clip.x + clip.width) + 1 || y1 <= float(clip.y) - 1 ||
           y0 >= float(clip.y + clip.height) + 1;
}

struct Walk {
    UiDrawContext& context;

    // `clip` and `alpha` are passed by value, so what a mask or group changes stays within its own
    // subtree and does not reach siblings. An inactive object ends the walk for everything below
    // it.
    void Visit(Transform* t, std::optional<PixelRect> clip, float alpha) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf() || go->destroyRequested()) return;
        if (auto* group = FindComponent<CanvasGroup>(*go); group && group->enabled()) alpha *= group->alpha;
        ForEachComponent<Graphic>(*go, [&](Graphic& graphic) {
            if (!graphic.enabled()) return;
            // The context still holds the values of the object visited before, so both are set
            // before MaskedOut and Populate use them.
            context.clip = clip;
            context.alpha = alpha;
            if (!MaskedOut(graphic, context)) graphic.Populate(context);
        });
        // Comes after the object's own graphics, so a mask clips its descendants but not itself.
        if (auto* mask = FindComponent<RectMask2D>(*go); mask && mask->enabled())
            if (auto* rt = ComponentAs<RectTransform>(t)) clip = Intersect(clip, ScreenBounds(*rt));
        for (Transform* child : t->children()) Visit(child, clip, alpha);
    }
};

}  // namespace

RectTransform* Canvas::rectTransform() const { return gameObject()->transformAs<RectTransform>(); }

// A ScreenSpaceCamera canvas without a `worldCamera` also gets null, and is then laid out and
// sorted as an overlay.
const Camera* Canvas::eventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (worldCamera) return worldCamera.get();
    return renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

Rect Canvas::screenArea() const {
    if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) return worldCamera->pixelRect();
    return Rect(0, 0, float(Screen::width()), float(Screen::height()));
}

float Canvas::ScaleFor(Vector2 size) const {
    switch (scaleMode) {
        case CanvasScaleMode::ConstantPixelSize: return constantScaleFactor;
        case CanvasScaleMode::Expand:
        case CanvasScaleMode::Fit: return std::min(size.x / referenceResolution.x, size.y / referenceResolution.y);
        case CanvasScaleMode::ScaleWithScreenSize: break;
    }
    // Blends the two scales as powers of two, so doubling one axis and halving the other cancel
    // out at 0.5. With a 540x960 reference and a 1080x960 screen the logs are 1 and 0: a match of
    // 0 gives 2, 1 gives 1, and 0.5 gives about 1.41.
    const double logW = std::log2(double(size.x) / double(referenceResolution.x));
    const double logH = std::log2(double(size.y) / double(referenceResolution.y));
    return float(std::pow(2.0, logW + (logH - logW) * double(matchWidthOrHeight)));
}

bool Canvas::isRoot() const {
    // Starts at the parent, and disabled canvases do not count: a nested canvas becomes a root
    // once those above it are disabled.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = FindComponent<Canvas>(*t->gameObject()); c && c->enabled()) return false;
    return true;
}

void Canvas::UpdateRoot() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRoot() || renderMode == RenderMode::WorldSpace) return;
    const Rect area = screenArea();
    // An empty area keeps the last layout; the code below divides by its height.
    if (area.width <= 0 || area.height <= 0) return;
    scaleFactor_ = std::max(1e-4f, ScaleFor(area.size()));
    // On a 1080x960 screen with a 540x960 reference, Expand and Fit both scale by 1. Expand then
    // gives a 1080x960 canvas, while Fit stays at 540x960 and leaves 270 pixels on either side.
    const Vector2 size = scaleMode == CanvasScaleMode::Fit ? referenceResolution : area.size() / scaleFactor_;
    rt->SetSizeDelta(size);

    Vector3 position, scale;
    Quaternion rotation = Quaternion::identity;
    const Camera* camera = eventCamera();
    if (!camera) {
        position = Vector3(area.center().x, area.center().y, 0);
        scale = Vector3(scaleFactor_, scaleFactor_, 1);
    } else {
        const Transform* ct = camera->transform();
        const float worldHeight =
            camera->orthographic
                ? 2 * camera->orthographicSize
                : 2 * planeDistance * float(std::tan(double(camera->fieldOfView) * 0.5 * double(Mathf::Deg2Rad)));
        // World units per pixel at the plane, times pixels per canvas unit. With a 90 degree view,
        // distance 100, an area 1000 pixels high and a scale factor of 2, the view is 200 units
        // high and one canvas unit is 0.4.
        const float unit = worldHeight / area.height * scaleFactor_;
        position = ct->position() + ct->forward() * planeDistance;
        rotation = ct->rotation();
        scale = Vector3(unit, unit, unit);
    }
    // Without a parent, the local values set below are world values.
    if (rt->parent()) rt->SetParent(nullptr, false);
    if (rt->localPosition() != position) rt->SetLocalPosition(position);
    if (!(rt->localRotation() == rotation)) rt->SetLocalRotation(rotation);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
}

void Canvas::Emit(DrawListBuilder& builder, const DrawSortKey* cameraKey, bool drawsPixels) {
    // A canvas in the world has no fixed pixel size on screen: its text is set at its nominal size.
    const float pixelScale = renderMode == RenderMode::WorldSpace ? 1.0f : scaleFactor_;
    UiDrawContext context{builder, *this, eventCamera(), cameraKey, pixelScale, std::nullopt, 1, drawsPixels};
    Walk{context}.Visit(transform(), std::nullopt, 1);
    // Runs after the walk so that the bars cover graphics reaching beyond the reference rectangle.
    if (scaleMode == CanvasScaleMode::Fit && !context.camera) EmitLetterbox(builder);
}

void Canvas::EmitLetterbox(DrawListBuilder& builder) {
    Vector2 c[4];
    ScreenCorners(*rectTransform(), c);
    const float W = float(Screen::width()), H = float(Screen::height());
    const float x0 = c[0].x, y0 = c[0].y, x1 = c[2].x, y1 = c[2].y;
    // The side bars take the full height and the other two just the width between them, so no two
    // overlap and a translucent colour is not blended twice.
    const Rect bars[4] = {Rect::MinMaxRect(0, 0, x0, H), Rect::MinMaxRect(x1, 0, W, H), Rect::MinMaxRect(x0, 0, x1, y0),
                          Rect::MinMaxRect(x0, y1, x1, H)};
    DrawCommand& command = builder.BeginCommand(DrawKind::Letterbox, BlendMode::Alpha, nullptr, gameObject()->name);
    command.color = {letterboxColor.r, letterboxColor.g, letterboxColor.b, letterboxColor.a};
    for (const Rect& r : bars) {
        // Drops negative sizes and the slivers that rounding can leave on the axis the canvas
        // fills.
        if (r.width <= 0.5f || r.height <= 0.5f) continue;
        const Vector3 q[4] = {
            {r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMin(), r.yMax(), 0}};
        builder.AddQuad(q, 0, 1, 0, 1, Color32(letterboxColor));
    }
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRoot() && c->rectTransform()) roots.push_back(c);
    // Stable, so canvases of equal order keep the order in which they were enabled.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aOverlay = a->eventCamera() == nullptr, bOverlay = b->eventCamera() == nullptr;
        if (aOverlay != bOverlay) return bOverlay;
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

Canvas* Canvas::RootOf(const Transform* t) {
    Canvas* found = nullptr;
    // Does not stop at the first match: each canvas found higher up replaces the last, which
    // leaves the outermost.
    for (; t; t = t->parent())
        if (auto* c = FindComponent<Canvas>(*t->gameObject()); c && c->enabled()) found = c;
    return found;
}

void Canvas::ScreenCorners(const RectTransform& rt, Vector2 (&corners)[4]) {
    Vector3 world[4];
    rt.GetWorldCorners(world);
    const Canvas* canvas = RootOf(&rt);
    const Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = camera ? camera->WorldToScreenPoint(world[i]) : world[i];
        corners[i] = {p.x, p.y};
    }
}

// The list holds plain pointers and owns nothing, so OnDisable has to take the canvas out again.
void Canvas::OnEnable() { canvases_.push_back(this); }

void Canvas::OnDisable() { std::erase(canvases_, this); }

}  // namespace engine
