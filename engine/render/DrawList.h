#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture;

// One corner of a triangle as the GPU receives it: position (world units for camera passes,
// pixels from the bottom-left for canvas passes), texture coordinate, and 8-bit RGBA colour that
// multiplies the texture.
struct DrawVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};

enum class BlendMode : uint8_t {
    Opaque,    // no blending; depth written
    Alpha,     // src * a + dst * (1 - a)
    Additive,  // src * a + dst
};

// What produced a command; tests filter the draw list by it.
enum class DrawKind : uint8_t { Sprite, Line, Mesh, Image, RawImage, Text, Letterbox };

// Pixels of the window, origin bottom-left (the same space as touch positions).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const PixelRect&) const = default;
};

// One indexed triangle list with one texture and one set of states.
struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = false;
    bool depthWrite = false;
    std::shared_ptr<Texture> texture;  // null draws the vertex colours alone
    uint32_t firstIndex = 0;           // into DrawList::indices
    uint32_t indexCount = 0;
    std::optional<PixelRect> clip;  // scissor rectangle, for scroll views

    // For tests and debugging: the object that asked for the command, the centre of what is
    // drawn (world units in camera passes, pixels in canvas passes) and its colour (0..1).
    std::string objectName;
    std::array<float, 3> center{};
    std::array<float, 4> color{1, 1, 1, 1};
};

// Everything drawn into one viewport with one projection: one camera, or one canvas.
struct DrawPass {
    std::string name;  // "Camera Main Camera", "Canvas Canvas"
    PixelRect viewport;
    bool clearColor = false;
    bool clearDepth = false;
    std::array<float, 4> clearRgba{0, 0, 0, 1};
    std::array<float, 16> viewProjection{};  // column-major, OpenGL clip space
    std::vector<DrawCommand> commands;
};

// A frame's drawing, built on the CPU by the scene renderer and handed to a backend. The vertex and
// index arrays are shared by every pass; indices are absolute into `vertices`.
struct DrawList {
    int screenWidth = 0;
    int screenHeight = 0;
    std::array<float, 4> backgroundRgba{0, 0, 0, 1};  // the whole window is cleared to this first
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawPass> passes;
    // The command arrays of the last frame's passes, emptied, for the next frame's passes to reuse.
    std::vector<std::vector<DrawCommand>> spareCommands;

    void Clear() {
        vertices.clear();
        indices.clear();
        for (DrawPass& pass : passes) {
            pass.commands.clear();
            spareCommands.push_back(std::move(pass.commands));
        }
        passes.clear();
    }
    size_t CommandCount() const {
        size_t n = 0;
        for (const DrawPass& p : passes) n += p.commands.size();
        return n;
    }
};

}  // namespace engine
