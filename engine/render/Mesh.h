#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Triangles in an object's local space: positions, texture coordinates ((0, 0) the texture's
// bottom-left), optional vertex colours, and three vertex indices per triangle. A mesh made by code
// can carry its builder: MarkDirty() asks for a rebuild, which runs the next time the mesh is drawn
// (or EnsureBuilt() is called), so several changes in one frame cost one rebuild.
class Mesh {
public:
    std::string name;  // for logs and lookups; not drawn
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;      // empty, or one per vertex
    std::vector<Color32> colors;  // empty, or one per vertex
    std::vector<int> triangles;

    void Clear();
    void SetBuilder(std::function<void(Mesh&)> builder);
    void MarkDirty() { dirty_ = true; }
    void EnsureBuilt();
    // Counts rebuilds; starts at 0.
    uint64_t buildCount() const { return builds_; }
    // False when an index points past the vertices or the triangle list is not a multiple of 3.
    bool IsValid() const;

private:
    std::function<void(Mesh&)> builder_;
    bool dirty_ = false;
    uint64_t builds_ = 0;
};

}  // namespace engine
