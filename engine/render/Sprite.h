#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture;

// A rectangle of a texture drawn as a quad. `rect` is in texture pixels with its origin at the
// texture's bottom-left (texture data itself runs top to bottom); `pivot` is the point of the rect
// at the object's position (0..1, (0.5, 0.5) the centre); `pixelsPerUnit` sets the world size;
// `border` (left, bottom, right, top, pixels) marks the edges a sliced image keeps unstretched.
class Sprite {
public:
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vector4 border;

    // The whole texture when `rect` is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100, Vector4 border = {});

    // Size in world units.
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // Texture coordinates of the rect's corners in the backend's convention (t = 0 the first row).
    float u0() const;
    float u1() const;
    float tTop() const;
    float tBottom() const;
};

}  // namespace engine
