#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

// A texture (a video picture, a downloaded thumbnail) filling the rectangle. `uvRect` is the part of
// the texture shown, (0, 0) its bottom-left and (1, 1) its top-right.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Populate(UiDrawContext& context) override;
    // Its rectangle.
    std::optional<Rect> DrawnBounds(const UiDrawContext& context) const override;
};

}  // namespace engine
