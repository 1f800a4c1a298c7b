#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws draw lists with OpenGL 3.3 core (functions loaded by libepoxy). Needs a current context
// for its whole life: construct it after the window's context is made, destroy it before.
// Each frame the vertex and index buffers are refilled once and every command is one
// glDrawElements. Textures are uploaded when their version changes and deleted once the last
// owner let them go.
class GlRenderBackend : public RenderBackend {
public:
    GlRenderBackend();
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    void Render(const DrawList& list) override;
    std::optional<Picture> ReadPixels() override;
    bool DrawsPixels() const override { return true; }

    // The size of the frame buffer the next Render draws into (pixels).
    void SetFramebufferSize(int width, int height);
    size_t uploadedTextureCount() const { return textures_.size(); }

private:
    // Keyed by the texture's address; the weak owner tells a live texture from a new one that
    // happens to reuse a freed address. Textures keep no handle of their own because a process
    // may open several contexts one after another (tests do), and a handle of an old context
    // means nothing in a new one.
    struct Uploaded {
        std::weak_ptr<Texture> owner;
        uint32_t handle = 0;
        uint64_t version = 0;
        int width = 0;  // of the storage the driver holds for it
        int height = 0;
    };

    void CreateProgram();
    uint32_t Bind(const std::shared_ptr<Texture>& texture);
    void Upload(const Texture& texture, Uploaded& slot);
    void ApplyStates(const DrawCommand& command);
    void DeleteOrphanedTextures();

    uint32_t program_ = 0;
    int viewProjectionLocation_ = -1;
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t whiteTexture_ = 0;
    int width_ = 0, height_ = 0;
    std::unordered_map<const Texture*, Uploaded> textures_;
    int framesSinceSweep_ = 0;
};

}  // namespace engine
