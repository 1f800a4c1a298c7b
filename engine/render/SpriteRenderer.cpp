#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void SpriteRenderer::Draw(RenderContext& context) {
    if (!sprite) return;
    const Vector2 size = sprite->worldSize();
    float x0 = -sprite->pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -sprite->pivot.y * size.y, y1 = y0 + size.y;
    if (flipX) std::swap(x0, x1);
    if (flipY) std::swap(y0, y1);
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const Vector3 corners[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x1, y0, 0}),
                                m.MultiplyPoint3x4({x1, y1, 0}), m.MultiplyPoint3x4({x0, y1, 0})};
    const BlendMode blend = material ? material->blend : BlendMode::Alpha;
    const Color tint = material ? color * material->color : color;
    const Vector3 center = transform()->position();
    DrawCommand& command = context.builder.BeginCommand(DrawKind::Sprite, blend, sprite->texture, gameObject()->name,
                                                        SortKey(context, blend, center));
    command.depthTest = true;
    command.depthWrite = blend == BlendMode::Opaque;
    command.center = {center.x, center.y, center.z};
    command.color = {tint.r, tint.g, tint.b, tint.a};
    context.builder.AddQuad(corners, sprite->u0(), sprite->u1(), sprite->tTop(), sprite->tBottom(), Color32(tint));
}

}  // namespace engine
