#pragma once
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "game/Engine.h"

namespace korvane {

// The flash of a Perfect: a flat ring facing the camera (as it faced at creation) that widens and
// thins every unpaused frame until it is gone.
class EFPrismFlash : public Behaviour {
public:
    static constexpr int segments = 16;
    static constexpr float segmentStep = 0.3926991f;  // radians

    float radius = 2.5f;
    float radiusD = 0.35f;  // per frame
    float width = 3;
    float widthD = -0.18f;  // per frame

    static EFPrismFlash* Create(Vector3 p, float scale, float speed);
    // 17 pairs of vertices on the circle at radius -/+ width / 2; 96 indices.
    static void BuildRing(Mesh& mesh, float radius, float width);

    void Start() override;
    void LateUpdate() override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace korvane
