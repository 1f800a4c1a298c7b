#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

class Texture;

// How a surface is drawn: its colour (multiplying texture and vertex colours), an optional texture,
// and its blending. Opaque materials draw first with depth writes; blended ones after, back to front.
class Material {
public:
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    Color color = Color::white;
    std::shared_ptr<Texture> mainTexture;
    BlendMode blend = BlendMode::Opaque;
    int renderQueue = -1;  // -1: 2000 when opaque, 3000 when blended

    static std::shared_ptr<Material> Create(Color color, BlendMode blend = BlendMode::Opaque,
                                            std::shared_ptr<Texture> texture = nullptr);
    int queue() const {
        return renderQueue >= 0 ? renderQueue : blend == BlendMode::Opaque ? kOpaqueQueue : kTransparentQueue;
    }
    bool transparent() const { return queue() >= 2500; }
};

}  // namespace engine
