/*
 * Holds triangle data that a stored builder can refill on demand.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

void Mesh::SetBuilder(std::function<void(Mesh&)> builder) {
    builder_ = std::move(builder);
    dirty_ = true;
}

void Mesh::EnsureBuilt() {
    if (!dirty_ || !builder_) return;
    // Cleared before the builder runs, so a MarkDirty() made inside it survives and asks for
    // another rebuild.
    dirty_ = false;
    Clear();
    builder_(*this);
    ++builds_;
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || size_t(i) >= vertices.size()) return false;
    return true;
}

}  // namespace engine
