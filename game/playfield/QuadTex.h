#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "game/Engine.h"

namespace korvane {

// Gives its object's mesh filter a unit quad named "QuadTex" in the object's x-y plane, textured
// corner to corner.
class QuadTex : public Behaviour {
public:
    static constexpr const char* meshName = "QuadTex";

    static void BuildMesh(Mesh& mesh);

    void Awake() override;
};

}  // namespace korvane
