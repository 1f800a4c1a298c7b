/*
 * Draws a ring whose mesh is rebuilt from the current radius and width every unpaused frame.
 * Create scales the values first and then runs Start, which builds the first mesh; LateUpdate
 * advances both values and destroys the object when the band gets too thin.
 */
#include "game/playfield/EFPrismFlash.h"

#include <cmath>

#include "engine/core/Templates.h"
#include "engine/render/MeshFilter.h"
#include "game/playfield/CameraUtil.h"
#include "game/session/GameBehaviour.h"

namespace korvane {

EFPrismFlash* EFPrismFlash::Create(Vector3 p, float scale, float speed) {
    auto* flash = Templates::Instantiate("EFPrismFlash")->GetComponent<EFPrismFlash>();
    flash->radius *= scale;
    flash->width *= scale;
    // Speed affects only the change per frame, while scale affects the starting size as well.
    flash->radiusD *= scale * speed;
    flash->widthD *= scale * speed;
    flash->transform()->SetPosition(p);
    if (CameraUtil::main) flash->transform()->SetRotation(CameraUtil::main->transform()->rotation());
    flash->Start();
    return flash;
}

void EFPrismFlash::BuildRing(Mesh& mesh, float r, float w) {
    mesh.Clear();
    const float inner = r - w * 0.5f;
    const float outer = r + w * 0.5f;
    // One step more than there are segments: the last pair lies on the first, but has u = 1 where
    // the first has 0.
    for (int i = 0; i <= segments; ++i) {
        const double a = static_cast<double>(static_cast<float>(i) * segmentStep);
        const float c = static_cast<float>(std::cos(a));
        const float s = static_cast<float>(std::sin(a));
        mesh.vertices.push_back({c * inner, s * inner, 0});
        mesh.vertices.push_back({c * outer, s * outer, 0});
        const float u = static_cast<float>(i) / segments;
        mesh.uv.push_back({u, 0});
        mesh.uv.push_back({u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const int k = i * 2;
        mesh.triangles.insert(mesh.triangles.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
}

void EFPrismFlash::Start() {
    // Create has already called this, so a later call must not build a second mesh.
    if (mesh_) return;
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) return;
    mesh_ = std::make_shared<Mesh>();
    // The filter shares this mesh, so refilling it in place is enough to change the ring.
    filter->mesh = mesh_;
    BuildRing(*mesh_, radius, width);
}

void EFPrismFlash::LateUpdate() {
    if (GameBehaviour::pause()) return;
    radius += radiusD;
    width += widthD;
    // At scale and speed 1 the width drops below 0.1 on the 17th frame.
    if (width < 0.1f) {
        Destroy(gameObject());
        return;
    }
    if (mesh_) BuildRing(*mesh_, radius, width);
}

}  // namespace korvane
