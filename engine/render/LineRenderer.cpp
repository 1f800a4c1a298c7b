/*
 * Turns a list of points into a ribbon of triangles: two vertices per point, pushed apart across
 * the line, and two triangles joining each pair to the one before. The whole ribbon is one
 * command, sorted by the average of its points.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

void LineRenderer::Draw(RenderContext& context) {
    const size_t n = positions_.size();
    if (n < 2) return;
    std::vector<Vector3> points(positions_);
    if (!useWorldSpace) {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        for (Vector3& p : points) p = m.MultiplyPoint3x4(p);
    }
    // The repeated first point closes the ring. The centre below still averages only the n
    // original points, so the first is not counted twice.
    if (loop) points.push_back(points.front());

    Vector3 center = Vector3::zero;
    for (size_t i = 0; i < n; ++i) center += points[i];
    center = center / float(n);

    const BlendMode blend = material ? material->blend : BlendMode::Alpha;
    const Color materialColor = material ? material->color : Color::white;
    DrawCommand& command =
        context.builder.BeginCommand(DrawKind::Line, blend, material ? material->mainTexture : nullptr,
                                     gameObject()->name, SortKey(context, blend, center));
    command.depthTest = true;
    command.depthWrite = blend == BlendMode::Opaque;
    command.center = {center.x, center.y, center.z};
    const Color first = startColor * materialColor;
    command.color = {first.r, first.g, first.b, first.a};

    const size_t count = points.size();
    uint32_t previousLeft = 0, previousRight = 0;
    for (size_t i = 0; i < count; ++i) {
        // The ribbon's side at a point is perpendicular to the local direction of the line and to
        // the view ray, so the ribbon shows its full width whatever the camera's angle.
        const Vector3 ahead = points[i + 1 < count ? i + 1 : i];
        // Inner points take their direction from both neighbours, which smooths the corners; an
        // end point stands in for its missing neighbour.
        const Vector3 behind = points[i > 0 ? i - 1 : i];
        Vector3 tangent = (ahead - behind).normalized();
        const Vector3 toCamera =
            context.orthographic ? -context.cameraForward : (context.cameraPosition - points[i]).normalized();
        Vector3 side = Vector3::Cross(tangent, toCamera).normalized();
        // Progress goes by point number, not length: the middle of three points gets 0.5 wherever
        // it lies. At least two points exist here, so the divisor is never zero.
        const float t = float(i) / float(count - 1);
        const float halfWidth = Mathf::Lerp(startWidth, endWidth, t) * 0.5f;
        const Color32 c(Color::Lerp(startColor, endColor, t) * materialColor);
        const uint32_t left = context.builder.AddVertex(points[i] + side * halfWidth, t, 0, c);
        const uint32_t right = context.builder.AddVertex(points[i] - side * halfWidth, t, 1, c);
        // The first point has no earlier pair to join.
        if (i > 0) {
            context.builder.AddTriangle(previousLeft, previousRight, right);
            context.builder.AddTriangle(previousLeft, right, left);
        }
        previousLeft = left;
        previousRight = right;
    }
}

}  // namespace engine
