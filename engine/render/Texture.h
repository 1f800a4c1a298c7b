#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// An RGBA8 picture in memory (rows from the top). Render backends upload it when its version changes,
// always on the main thread; producers such as the video player call SetPixels there too.
class Texture {
public:
    Texture(int width, int height);
    static std::shared_ptr<Texture> Create(int width, int height) { return std::make_shared<Texture>(width, height); }
    // Takes `rgba` (`width * height * 4` bytes, rows from the top) without copying it, so a picture
    // decoded on another thread costs the main thread nothing; null when the size does not match.
    static std::shared_ptr<Texture> Adopt(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    // Copies `width * height * 4` bytes; resizes the texture when the size differs.
    void SetPixels(const uint8_t* rgba, int width, int height);
    // Takes `rgba` (`width * height * 4` bytes) as its pixels without copying, and leaves the previous
    // pixels in `rgba` for the caller to reuse (a video player's next picture); false, with nothing
    // changed, when the size does not match.
    bool SwapPixels(std::vector<uint8_t>& rgba, int width, int height);
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    std::span<const uint8_t> pixels() const { return pixels_; }
    std::span<uint8_t> mutablePixels() { return pixels_; }
    // Marks edits made through mutablePixels() for upload.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
