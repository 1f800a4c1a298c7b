/*
 * Computes the playfield's sprites and strip textures pixel by pixel instead of reading image
 * files. Each sprite function hands a shading formula to Make, which runs it over a square image;
 * the strip textures go through Band, which varies only across the strip. The formulas are mostly
 * built from Smooth, used as 1 - Smooth for a soft falling edge, and join their layers with max so
 * that overlaps do not add up. Each result is a function-local static, built at the first call and
 * shared by all callers, so a change to a returned object shows everywhere it is used.
 */
#include "game/scenes/PlayfieldSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/Texture.h"

namespace korvane {

using engine::Sprite;
using engine::Texture;

namespace {

constexpr int textureSize = 128;

// Smoothstep: 0 up to edge0, 1 from edge1, with a flat start and end. The edges must differ, or
// the division is by zero. Smooth(0.60, 0.64, 0.62) has t = 0.5 and gives 0.5.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Each pixel's brightness and alpha from its distance to the centre, in units of the half size
// (0 at the centre, 1 at the middle of an edge), or from the position itself.
std::shared_ptr<Sprite> Make(const std::function<void(float u, float v, float& light, float& alpha)>& shade) {
    std::vector<uint8_t> rgba(size_t(textureSize) * textureSize * 4);
    const float c = textureSize * 0.5f;
    for (int y = 0; y < textureSize; ++y) {
        for (int x = 0; x < textureSize; ++x) {
            float light = 1, alpha = 0;
            // Sampling at pixel centres keeps the image symmetric: u and v run from -63.5/64 to
            // 63.5/64, about -0.992 to 0.992, and never hit 0 or 1 exactly.
            shade((float(x) + 0.5f - c) / c, (float(y) + 0.5f - c) / c, light, alpha);
            uint8_t* p = &rgba[(size_t(y) * textureSize + x) * 4];
            // The clamp comes before the narrowing to a byte, so a formula that overshoots
            // saturates instead of wrapping round.
            const auto l = uint8_t(std::lround(std::clamp(light, 0.0f, 1.0f) * 255));
            p[0] = p[1] = p[2] = l;
            p[3] = uint8_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
        }
    }
    auto texture = std::make_shared<Texture>(textureSize, textureSize);
    texture->SetPixels(rgba.data(), textureSize, textureSize);
    // As many pixels per unit as the image is wide, which makes the sprite one world unit across.
    return Sprite::Create(texture, {}, {0.5f, 0.5f}, float(textureSize));
}

// Distance from the centre to a rounded square of half size `half` and corner radius `r`.
float RoundedSquare(float u, float v, float half, float r) {
    // Shrinking the square by r leaves the part that the corner arcs are drawn around; qx and qy
    // are how far the point lies beyond it.
    const float qx = std::max(std::abs(u) - (half - r), 0.0f);
    const float qy = std::max(std::abs(v) - (half - r), 0.0f);
    // The result is signed: negative inside, 0 on the outline, positive outside. With half 0.8 and
    // r 0.22, the centre gives -0.58 - 0.22 = -0.8 and the point (1, 0) gives 0.42 - 0.22 = 0.2.
    return std::hypot(qx, qy) + std::min(std::max(std::abs(u) - (half - r), std::abs(v) - (half - r)), 0.0f) - r;
}

}  // namespace

std::shared_ptr<Sprite> PlayfieldSprites::NoteOrb() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        const float d = std::hypot(u, v);
        // The body is solid to 0.60 and gone at 0.64, where the halo, still near 0.44, takes over
        // and fades out at the image's edge.
        const float body = 1 - Smooth(0.60f, 0.64f, d);
        const float halo = (1 - Smooth(0.6f, 1.0f, d)) * 0.45f;
        alpha = std::max(body, halo);
        // Darker towards the inside of the body, bright rim and a bright spot up left.
        const float rim = Smooth(0.42f, 0.58f, d);
        const float spot = 1 - Smooth(0.0f, 0.28f, std::hypot(u + 0.2f, v - 0.22f));
        // The centre has light 0.62. The rim reaches full white at 0.58, before the switch to the
        // white halo at 0.62, so no step shows there.
        light = d < 0.62f ? std::clamp(0.62f + 0.38f * rim + 0.5f * spot, 0.0f, 1.0f) : 1.0f;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::GlowRing() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        const float d = std::hypot(u, v);
        // The ring is centred on radius 0.86 because its glow reaches 0.14 to each side and so
        // ends just at 1, uncut by the image's edge.
        const float core = 1 - Smooth(0.0f, 0.07f, std::abs(d - 0.86f));
        const float glow = (1 - Smooth(0.0f, 0.14f, std::abs(d - 0.86f))) * 0.5f;
        alpha = std::max(core, glow);
        light = 1;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::CellFrame() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        // Taking the absolute value turns the filled shape into a line along its outline, fading
        // equally inwards and outwards. The glow ends at 0.78 + 0.2 = 0.98, still within the
        // image.
        const float d = std::abs(RoundedSquare(u, v, 0.78f, 0.22f));
        const float line = 1 - Smooth(0.025f, 0.06f, d);
        const float glow = (1 - Smooth(0.0f, 0.2f, d)) * 0.35f;
        alpha = std::max(line, glow);
        light = 1;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::CellFill() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        const float d = RoundedSquare(u, v, 0.8f, 0.22f);
        const float inside = 1 - Smooth(-0.02f, 0.02f, d);
        // Fainter in the middle, stronger towards the outline: 0.35 at the centre, where d is
        // -0.8, and about 0.675 at d = -0.25. The factor inside then cuts it off softly around d =
        // 0.
        alpha = inside * (0.35f + 0.65f * Smooth(-0.5f, 0.0f, d));
        light = 1;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::SoftDisc() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        const float t = std::clamp(1 - std::hypot(u, v), 0.0f, 1.0f);
        alpha = t * t * (3 - 2 * t);
        light = 1;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::Haze() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        const float t = std::clamp(1 - std::hypot(u, v), 0.0f, 1.0f);
        // Squared without the smoothstep, so it thins out faster than SoftDisc: halfway out it has
        // 0.4 * 0.25 = 0.1, where SoftDisc has 0.5.
        alpha = 0.4f * t * t;
        light = 1;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::StarFlash() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        const float d = std::hypot(u, v);
        // A ray along an axis: thin, and thinner toward its tip.
        auto ray = [](float along, float across, float length, float width) {
            const float t = std::clamp(1 - std::abs(along) / length, 0.0f, 1.0f);
            // The added 0.01 keeps Smooth's edges apart at the tip, where t is 0. Halfway along an
            // axis ray, t = 0.5 gives a half width of 0.055 and a strength of 0.25.
            return t * t * (1 - Smooth(0.0f, width * t + 0.01f, std::abs(across)));
        };
        // The factor is 1/sqrt(2), so this is a plain 45 degree turn and lengths along the
        // diagonals stay in the same units.
        const float diag1 = (u + v) * 0.70710678f, diag2 = (u - v) * 0.70710678f;
        const float rays = std::max({ray(u, v, 1.0f, 0.09f), ray(v, u, 1.0f, 0.09f),
                                     0.55f * ray(diag1, diag2, 0.6f, 0.07f), 0.55f * ray(diag2, diag1, 0.6f, 0.07f)});
        const float core = 1 - Smooth(0.0f, 0.22f, d);
        const float halo = (1 - Smooth(0.0f, 0.55f, d)) * 0.35f;
        alpha = std::max({rays, core, halo});
        light = 1;
    });
    return sprite;
}

std::shared_ptr<Sprite> PlayfieldSprites::TaperedStreak() {
    static const auto sprite = Make([](float u, float v, float& light, float& alpha) {
        // Half width across (v) falls from 0.5 in the middle to nothing at the ends (|u| = 1).
        const float halfWidth = 0.5f * (1 - u * u);
        // The fallback avoids a division by zero at |u| = 1; its 2 lies beyond the fade's end at
        // 1, so the alpha is 0.
        const float across = halfWidth > 0 ? std::abs(v) / halfWidth : 2.0f;
        alpha = (1 - Smooth(0.35f, 1.0f, across)) * (1 - Smooth(0.8f, 1.0f, std::abs(u)));
        light = 1;
    });
    return sprite;
}

namespace {

// One pixel wide and white, since the pattern is constant along the strip. Here v runs from 0 to 1
// across it, unlike Make's -1 to 1, sampled at row centres from 1/64 to 63/64.
std::shared_ptr<Texture> Band(const std::function<float(float v)>& alphaAcross) {
    constexpr int height = 32;
    std::vector<uint8_t> rgba(size_t(4) * height);
    for (int y = 0; y < height; ++y) {
        const float a = std::clamp(alphaAcross((float(y) + 0.5f) / height), 0.0f, 1.0f);
        rgba[size_t(y) * 4 + 0] = rgba[size_t(y) * 4 + 1] = rgba[size_t(y) * 4 + 2] = 255;
        rgba[size_t(y) * 4 + 3] = uint8_t(std::lround(a * 255));
    }
    auto texture = std::make_shared<Texture>(1, height);
    texture->SetPixels(rgba.data(), 1, height);
    return texture;
}

}  // namespace

std::shared_ptr<Texture> PlayfieldSprites::SoftBand() {
    static const auto texture = Band([](float v) {
        // Sine squared is 0 at both edges, 1 in the middle and 0.5 at v = 0.25, with no visible
        // crease at either end.
        const float a = static_cast<float>(std::sin(static_cast<double>(v) * 3.14159265358979));
        return a * a;
    });
    return texture;
}

std::shared_ptr<Texture> PlayfieldSprites::GlowBand() {
    static const auto texture = Band([](float v) {
        const float d = std::abs(v - 0.5f) * 2;  // 0 in the middle, 1 at the edges
        const float core = 1 - Smooth(0.18f, 0.34f, d);
        const float glow = (1 - Smooth(0.0f, 1.0f, d)) * 0.55f;
        return std::max(core, glow);
    });
    return texture;
}

std::shared_ptr<Texture> PlayfieldSprites::BandedRing() {
    static const auto texture = Band([](float v) {
        // v runs from the ring's inner edge (0) to its outer edge (1).
        auto band = [v](float centre, float halfWidth) { return 1 - Smooth(0.0f, halfWidth, std::abs(v - centre)); };
        // The bands cover 0.10 to 0.26, 0.40 to 0.60 and 0.74 to 0.94, so they never overlap, the
        // gaps stay clear and the outermost is the strongest.
        return std::max({0.35f * band(0.18f, 0.08f), 0.6f * band(0.5f, 0.1f), band(0.84f, 0.1f)});
    });
    return texture;
}

std::shared_ptr<Sprite> PlayfieldSprites::Sized(const std::shared_ptr<Sprite>& sprite, float worldSize) {
    // Makes a new sprite over the same texture and leaves the shared one untouched. Only the
    // pixels per unit change: 128 pixels at worldSize 2 become 64 per unit, hence two units wide.
    // worldSize must not be 0.
    return Sprite::Create(sprite->texture, sprite->rect, sprite->pivot, sprite->rect.width / worldSize);
}

}  // namespace korvane
