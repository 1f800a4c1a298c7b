#include "engine/render/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Coverage of a pixel by a shape whose signed distance at the pixel centre is `d` pixels
// (negative inside): a one-pixel-wide linear ramp gives smooth edges at any scale.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

std::shared_ptr<Sprite> Make(int width, int height, const std::function<float(float, float)>& alphaAt,
                             float border = 0) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(alphaAt(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
            rgba[(size_t(y) * width + x) * 4 + 3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    auto texture = std::make_shared<Texture>(width, height);
    texture->SetPixels(rgba.data(), width, height);
    return Sprite::Create(texture, {}, {0.5f, 0.5f}, float(width), {border, border, border, border});
}

std::shared_ptr<Sprite> Cached(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) slot = make();
    return slot;
}

}  // namespace

std::shared_ptr<Sprite> ProceduralSprites::Disc(int size) {
    return Cached("disc" + std::to_string(size), [size] {
        const float c = float(size) * 0.5f, r = c - 1.0f;
        return Make(size, size, [=](float x, float y) { return Coverage(std::hypot(x - c, y - c) - r); });
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Ring(int size, float thickness) {
    return Cached("ring" + std::to_string(size) + ":" + std::to_string(thickness), [size, thickness] {
        const float c = float(size) * 0.5f, outer = c - 1.0f, inner = outer * (1.0f - thickness);
        return Make(size, size, [=](float x, float y) {
            const float d = std::hypot(x - c, y - c);
            return std::min(Coverage(d - outer), Coverage(inner - d));
        });
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Glow(int size) {
    return Cached("glow" + std::to_string(size), [size] {
        const float c = float(size) * 0.5f;
        return Make(size, size, [=](float x, float y) {
            const float t = std::clamp(1.0f - std::hypot(x - c, y - c) / c, 0.0f, 1.0f);
            return t * t * (3.0f - 2.0f * t) * t;  // smoothstep, squared toward the rim
        });
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Diamond(int size) {
    return Cached("diamond" + std::to_string(size), [size] {
        const float c = float(size) * 0.5f, r = c - 1.0f;
        // |x| + |y| = r, distance measured perpendicular to the edges.
        return Make(size, size,
                    [=](float x, float y) { return Coverage((std::abs(x - c) + std::abs(y - c) - r) * 0.70710678f); });
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Square(int size) {
    return Cached("square" + std::to_string(size),
                  [size] { return Make(size, size, [](float, float) { return 1.0f; }); });
}

std::shared_ptr<Sprite> ProceduralSprites::RoundedRect(int size, int radius) {
    return Cached("rounded" + std::to_string(size) + ":" + std::to_string(radius), [size, radius] {
        const float half = float(size) * 0.5f, r = float(radius);
        return Make(
            size, size,
            [=](float x, float y) {
                const float qx = std::max(std::abs(x - half) - (half - r), 0.0f);
                const float qy = std::max(std::abs(y - half) - (half - r), 0.0f);
                return Coverage(std::hypot(qx, qy) - r + 0.5f);
            },
            float(radius));
    });
}

}  // namespace engine
