#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA8, rows top to bottom (as files and screens have them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }

    // This picture stretched or squeezed to `newWidth` x `newHeight` (both at least 1), each pixel
    // sampled between its four nearest source pixels; the same picture when the size is its own.
    Picture Resized(int newWidth, int newHeight) const;

    // Writes a PNG file (SDL_image); false with a log line when it cannot be written.
    [[nodiscard]] bool SavePng(const std::string& path) const;
    // Reads any picture SDL_image knows (PNG, JPEG); nothing when the file is missing or broken.
    static std::optional<Picture> Load(const std::string& path);
    // Decodes a PNG or JPEG held in memory (a download); nothing when the bytes are another format,
    // broken, or state a size over 32 million pixels. Any thread: it touches no window or render state.
    static std::optional<Picture> Decode(std::span<const std::byte> bytes);
    // Frees what SDL keeps for the calling thread (its error text); a thread that called Decode and
    // was not made by SDL calls this before it ends.
    static void EndDecodingThread();
};

}  // namespace engine
