#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

float RenderContext::DistanceTo(const Vector3& p) const {
    return orthographic ? Vector3::Dot(p - cameraPosition, cameraForward) : Vector3::Distance(p, cameraPosition);
}

void Renderer::OnEnable() { renderers_.push_back(this); }

void Renderer::OnDisable() { std::erase(renderers_, this); }

DrawSortKey Renderer::SortKey(const RenderContext& context, BlendMode blend, const Vector3& p) const {
    DrawSortKey key;
    key.queue = material                     ? material->queue()
                : blend == BlendMode::Opaque ? Material::kOpaqueQueue
                                             : Material::kTransparentQueue;
    key.sortingOrder = sortingOrder;
    key.distance = context.DistanceTo(p);
    return key;
}

}  // namespace engine
