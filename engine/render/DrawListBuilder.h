#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"

namespace engine {

// Where a command sorts inside its pass. Opaque queues (below 2500) keep submission order; blended
// ones sort by sorting order, then far to near. Commands with equal keys keep submission order,
// so a canvas submitted as a block stays a block.
struct DrawSortKey {
    int queue = 2000;
    int sortingOrder = 0;
    float distance = 0;  // from the camera; larger draws first among blended commands
};

// Appends passes, commands, vertices and triangles to a draw list. A command is open from
// BeginCommand to the next BeginCommand, EndPass or Finish; triangles added meanwhile belong to it.
class DrawListBuilder {
public:
    explicit DrawListBuilder(DrawList& list) : list_(list) {}

    DrawPass& BeginPass(std::string name, PixelRect viewport, const Matrix4x4& viewProjection);
    // Sorts the pass's commands by their keys.
    void EndPass();
    DrawPass& pass() { return list_.passes.back(); }

    DrawCommand& BeginCommand(DrawKind kind, BlendMode blend, std::shared_ptr<Texture> texture,
                              std::string_view objectName, const DrawSortKey& key = {});
    // `t` is the backend's texture coordinate: 0 the texture's first (top) row.
    uint32_t AddVertex(const Vector3& p, float u, float t, Color32 c) {
        list_.vertices.push_back({p.x, p.y, p.z, u, t, c.r, c.g, c.b, c.a});
        return uint32_t(list_.vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        list_.indices.push_back(a);
        list_.indices.push_back(b);
        list_.indices.push_back(c);
    }
    // Corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const Vector3 (&corners)[4], float u0, float u1, float tTop, float tBottom, Color32 c);
    DrawList& list() { return list_; }

private:
    void CloseCommand();

    DrawList& list_;
    std::vector<DrawSortKey> keys_;  // one per command of the current pass
    bool open_ = false;
};

}  // namespace engine
