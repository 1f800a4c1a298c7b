/*
 * Builds a four-vertex square mesh when the object wakes and hands it to the object's mesh filter,
 * adding that filter if it is absent.
 */
#include "game/playfield/QuadTex.h"

#include "engine/render/MeshFilter.h"

namespace korvane {

void QuadTex::BuildMesh(Mesh& mesh) {
    mesh.Clear();
    mesh.vertices = {{0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    // Both triangles share the diagonal 0-1 and wind the same way, so they face the same side.
    mesh.triangles = {0, 1, 2, 3, 1, 0};
    mesh.uv = {{1, 1}, {0, 0}, {0, 1}, {1, 0}};
}

void QuadTex::Awake() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = meshName;
    BuildMesh(*mesh);
    filter->mesh = mesh;
}

}  // namespace korvane
