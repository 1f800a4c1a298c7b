#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the object's MeshFilter with its material (opaque white when none): the
// material's colour multiplies the vertex colours and its texture, texture coordinates as the mesh
// gives them. Meshes are drawn from both sides.
class MeshRenderer : public Renderer {
public:
    void Draw(RenderContext& context) override;
};

}  // namespace engine
