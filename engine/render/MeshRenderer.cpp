#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshRenderer::Draw(RenderContext& context) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    Mesh& mesh = *filter->mesh;
    mesh.EnsureBuilt();
    if (mesh.vertices.empty() || !mesh.IsValid()) return;

    const Matrix4x4& m = transform()->localToWorldMatrix();
    const BlendMode blend = material ? material->blend : BlendMode::Opaque;
    const Color tint = material ? material->color : Color::white;
    const Vector3 center = transform()->position();
    DrawCommand& command =
        context.builder.BeginCommand(DrawKind::Mesh, blend, material ? material->mainTexture : nullptr,
                                     gameObject()->name, SortKey(context, blend, center));
    command.depthTest = true;
    command.depthWrite = blend == BlendMode::Opaque;
    command.center = {center.x, center.y, center.z};
    command.color = {tint.r, tint.g, tint.b, tint.a};

    const bool hasUv = mesh.uv.size() == mesh.vertices.size();
    const bool hasColors = mesh.colors.size() == mesh.vertices.size();
    const uint32_t base = uint32_t(context.builder.list().vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector2 uv = hasUv ? mesh.uv[i] : Vector2::zero;
        const Color c = hasColors ? Color(mesh.colors[i]) * tint : tint;
        context.builder.AddVertex(m.MultiplyPoint3x4(mesh.vertices[i]), uv.x, 1.0f - uv.y, Color32(c));
    }
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        context.builder.AddTriangle(base + uint32_t(mesh.triangles[i]), base + uint32_t(mesh.triangles[i + 1]),
                                    base + uint32_t(mesh.triangles[i + 2]));
}

}  // namespace engine
