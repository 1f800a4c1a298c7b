#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing and keeps the last frame's draw list for tests.
class NullRenderBackend : public RenderBackend {
public:
    void Render(const DrawList& list) override;
    std::optional<Picture> ReadPixels() override { return std::nullopt; }
    bool DrawsPixels() const override { return false; }

    const DrawList& lastFrame() const { return last_; }
    int framesRendered() const { return frames_; }

private:
    DrawList last_;
    int frames_ = 0;
};

}  // namespace engine
