/*
 * Shared drawing steps for visible elements. BeginCommand opens a draw command carrying the
 * context's sort key, clip and colour, and AddQuad then hands world-space corners to the same
 * builder, so a Populate opens its command first.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentLookup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return ComponentAs<RectTransform>(gameObject()->transform()); }

// Alphas multiply: a colour alpha of 0.8, a tint alpha of 0.5 and a context alpha of 0.5 give 0.2.
Color Graphic::drawnColor(const UiDrawContext& context) const {
    Color c = color * tint;
    c.a *= context.alpha;
    return c;
}

DrawCommand& Graphic::BeginCommand(UiDrawContext& context, DrawKind kind, std::shared_ptr<Texture> texture) {
    DrawSortKey key;
    // Without a camera key, as on overlay canvases, the default key stands.
    if (context.cameraKey) key = *context.cameraKey;
    DrawCommand& command =
        context.builder.BeginCommand(kind, BlendMode::Alpha, std::move(texture), gameObject()->name, key);
    command.depthTest = context.camera != nullptr;
    command.clip = context.clip;
    const Color c = drawnColor(context);
    command.color = {c.r, c.g, c.b, c.a};
    if (RectTransform* rt = rectTransform()) {
        const Vector3 center = rt->TransformPoint({rt->rect().center().x, rt->rect().center().y, 0});
        command.center = {center.x, center.y, center.z};
    }
    return command;
}

void Graphic::AddQuad(UiDrawContext& context, const Rect& local, float u0, float u1, float tTop, float tBottom,
                      Color c) {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Corners go round from (xMin, yMin) through (xMax, yMin); the texture coordinates rely on
    // this order.
    const Vector3 corners[4] = {
        m.MultiplyPoint3x4({local.xMin(), local.yMin(), 0}), m.MultiplyPoint3x4({local.xMax(), local.yMin(), 0}),
        m.MultiplyPoint3x4({local.xMax(), local.yMax(), 0}), m.MultiplyPoint3x4({local.xMin(), local.yMax(), 0})};
    context.builder.AddQuad(corners, u0, u1, tTop, tBottom, Color32(c));
}

}  // namespace engine
