#pragma once
#include <memory>

namespace engine {

class Sprite;

// White shapes with anti-aliased edges, drawn once and shared: renderers and images tint them with
// their colour. `size` is the texture's width and height in pixels, and each sprite is one world
// unit across (pixels per unit = size). The same arguments return the same sprite.
class ProceduralSprites {
public:
    static std::shared_ptr<Sprite> Disc(int size = 128);
    // A circle outline; `thickness` is the ring's width as a fraction of the radius.
    static std::shared_ptr<Sprite> Ring(int size = 128, float thickness = 0.18f);
    // A round glow whose alpha falls off smoothly from the centre to the edge.
    static std::shared_ptr<Sprite> Glow(int size = 128);
    static std::shared_ptr<Sprite> Diamond(int size = 128);
    static std::shared_ptr<Sprite> Square(int size = 16);
    // A rectangle with corners rounded by `radius` pixels; its border lets a sliced image keep the
    // corners round at any size.
    static std::shared_ptr<Sprite> RoundedRect(int size = 64, int radius = 24);
};

}  // namespace engine
