#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing and keeps the last frame's draw list for tests (the list the caller drew, which
// stays valid until the caller builds its next frame).
class NullRenderBackend : public RenderBackend {
public:
    void Render(const DrawList& list) override;
    std::optional<Picture> ReadPixels() override { return std::nullopt; }
    bool DrawsPixels() const override { return false; }

    const DrawList& lastFrame() const { return last_ ? *last_ : empty_; }
    int framesRendered() const { return frames_; }

private:
    const DrawList* last_ = nullptr;
    DrawList empty_;
    int frames_ = 0;
};

}  // namespace engine
