/*
 * Builds a shared material from colour, blending and texture; renderQueue stays -1, so the
 * blending picks the queue.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(Color color, BlendMode blend, std::shared_ptr<Texture> texture) {
    auto material = std::make_shared<Material>();
    material->color = color;
    material->blend = blend;
    material->mainTexture = std::move(texture);
    return material;
}

}  // namespace engine
