#pragma once
#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/Picture.h"

namespace engine {

// Draws a frame's draw list. The OpenGL backend draws it into the window; the null backend keeps
// it so that tests can see what would have been drawn.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void Render(const DrawList& list) = 0;
    // The last frame's picture, or nothing when this backend has no pixels.
    virtual std::optional<Picture> ReadPixels() = 0;
    // False for backends that never sample textures, so text need not be rasterised for them.
    virtual bool DrawsPixels() const = 0;
};

}  // namespace engine
