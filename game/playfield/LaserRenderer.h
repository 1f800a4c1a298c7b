#pragma once
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "game/Engine.h"

namespace korvane {

// Dresses its object's two-point line as a beam: a camera-facing band of 8 vertices (6 triangles)
// around the line, `radius` wide on each side, rebuilt every late phase from where the camera stands.
// The band takes half of the line's width; the line itself, at the other half, is the beam's core.
class LaserRenderer : public Behaviour {
public:
    static constexpr float endPush = 0.1f;  // each end reaches this far past the line, away from the camera

    LineRenderer* line = nullptr;
    float radius = 0;

    // The band for the line from `a` to `b`, seen from `eye`, all in the object's space.
    static void BuildBeam(Mesh& mesh, Vector3 a, Vector3 b, Vector3 eye, float radius);

    void Awake() override;
    void LateUpdate() override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace korvane
