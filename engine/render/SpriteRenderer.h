#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// A sprite as a textured quad in the object's plane (local x right, y up), tinted by `color`
// (alpha included). Blended by default; a material, when set, gives the blending (additive glows)
// and multiplies the colour.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;

    void Draw(RenderContext& context) override;
};

}  // namespace engine
