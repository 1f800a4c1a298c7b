#include "engine/render/Sprite.h"

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
    auto sprite = std::make_shared<Sprite>();
    if (rect.width <= 0 || rect.height <= 0)
        rect = Rect(0, 0, texture ? float(texture->width()) : 1.0f, texture ? float(texture->height()) : 1.0f);
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->border = border;
    return sprite;
}

float Sprite::u0() const { return texture ? rect.x / float(texture->width()) : 0.0f; }
float Sprite::u1() const { return texture ? rect.xMax() / float(texture->width()) : 1.0f; }
float Sprite::tTop() const { return texture ? 1.0f - rect.yMax() / float(texture->height()) : 0.0f; }
float Sprite::tBottom() const { return texture ? 1.0f - rect.y / float(texture->height()) : 1.0f; }

}  // namespace engine
