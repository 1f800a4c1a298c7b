/*
 * Builds a flat strip around a line and turns it to face the camera. Awake() splits the line's
 * width and hands a mesh to the object's filter; LateUpdate() then brings the ends and the camera
 * into the object's space and has BuildBeam() refill that mesh. Without a line, or with fewer than
 * two points, nothing is rebuilt.
 */
#include "game/playfield/LaserRenderer.h"

#include "engine/render/MeshFilter.h"
#include "game/playfield/CameraUtil.h"

namespace korvane {

void LaserRenderer::BuildBeam(Mesh& mesh, Vector3 a, Vector3 b, Vector3 eye, float r) {
    mesh.Clear();
    a = a + (a - eye).normalized() * endPush;
    b = b + (b - eye).normalized() * endPush;
    const Vector3 along = (b - a).normalized();
    // Perpendicular to both the beam and the view direction, which turns the strip's flat side to
    // the eye.
    Vector3 side = Vector3::Cross(along, eye - (a + b) * 0.5f).normalized() * r;
    if (side == Vector3::zero) side = Vector3::right * r;  // seen end on: any side will do
    // Four cross sections: a tapered cap, the two ends, a tapered cap; the texture's v runs across.
    const Vector3 centres[4] = {a - along * r, a, b, b + along * r};
    // The caps narrow to 0.3 of the half width over a distance of r beyond each end.
    const float halfWidths[4] = {0.3f, 1, 1, 0.3f};
    const float us[4] = {0, 0.25f, 0.75f, 1};
    for (int i = 0; i < 4; ++i) {
        mesh.vertices.push_back(centres[i] - side * halfWidths[i]);
        mesh.vertices.push_back(centres[i] + side * halfWidths[i]);
        mesh.uv.push_back({us[i], 0});
        mesh.uv.push_back({us[i], 1});
    }
    for (int i = 0; i < 3; ++i) {
        const int k = i * 2;
        // Two triangles per section, sharing the diagonal from k to k + 3; the first section gives
        // 0, 1, 3 and 0, 3, 2.
        mesh.triangles.insert(mesh.triangles.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
}

void LaserRenderer::Awake() {
    if (!line) line = GetComponent<LineRenderer>();
    if (!line) return;
    radius = line->startWidth * 0.5f;
    line->SetWidth(line->startWidth * 0.5f);
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    // The filter shares this mesh, so LateUpdate() can rewrite it in place without assigning it
    // again.
    mesh_ = std::make_shared<Mesh>();
    filter->mesh = mesh_;
}

void LaserRenderer::LateUpdate() {
    if (!line || !mesh_ || line->positionCount() < 2) return;
    Vector3 a = line->GetPosition(0);
    Vector3 b = line->GetPosition(1);
    if (line->useWorldSpace) {
        a = transform()->InverseTransformPoint(a);
        b = transform()->InverseTransformPoint(b);
    }
    const Vector3 eyeWorld = CameraUtil::main ? CameraUtil::main->transform()->position() : Vector3::zero;
    BuildBeam(*mesh_, a, b, transform()->InverseTransformPoint(eyeWorld), radius);
}

}  // namespace korvane
