#pragma once
#include <memory>

namespace engine {

class Texture;

// White shapes with anti-aliased edges, drawn once and shared: sprites tint them with their
// colour. Sizes are the texture's width and height in pixels. The same arguments return the same
// texture object.
class ProceduralTextures {
public:
    static std::shared_ptr<Texture> Disc(int size = 128);
    // A circle outline; `thickness` is the ring's width as a fraction of the radius.
    static std::shared_ptr<Texture> Ring(int size = 128, float thickness = 0.18f);
    // A round glow whose alpha falls off smoothly from the centre to the edge.
    static std::shared_ptr<Texture> Glow(int size = 128);
    static std::shared_ptr<Texture> Diamond(int size = 128);
    static std::shared_ptr<Texture> Square(int size = 16);
    // A rectangle with rounded corners of `radius` pixels, for nine-sliced panels and buttons.
    static std::shared_ptr<Texture> RoundedRect(int size = 64, int radius = 24);
};

}  // namespace engine
