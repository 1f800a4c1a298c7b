#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "game/Engine.h"

namespace korvane {

// Cubes thrown out of a point that slow down and shrink over their lifetime, braking hard in its last
// 30 %.
class FragmentCube : public Behaviour {
public:
    static constexpr float brakeShare = 0.7f;

    Vector3 velocity;  // world units per frame
    float size = 1;
    float lifetime = 0.5f;  // seconds
    float time = 0;

    // `count` cubes from p: each flies off at velosity plus a random direction (upward) times a random
    // 0.5 to 1.8 times `range`, its size and lifetime varied.
    static std::vector<FragmentCube*> Create(Vector3 p, Vector3 velosity, float range, float size = 1,
                                             float lifetime = 0.5f, int count = 1);
    // A unit cube centred on the origin, for the template.
    static void BuildMesh(Mesh& mesh);

    void LateUpdate() override;
};

}  // namespace korvane
