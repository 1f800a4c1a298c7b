#pragma once
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (or, without one, a plain colour) filling the rectangle. Sliced images keep the
// sprite's borders at their size in pixels of the reference layout (divided by
// `pixelsPerUnitMultiplier`) and stretch the middle, so rounded panels stay round at any size.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1;

    void Populate(UiDrawContext& context) override;
    // Its rectangle.
    std::optional<Rect> DrawnBounds(const UiDrawContext& context) const override;
    float preferredWidth() const override { return sprite ? sprite->rect.width : 0; }
    float preferredHeight() const override { return sprite ? sprite->rect.height : 0; }

private:
    void PopulateSliced(UiDrawContext& context, const Rect& r, Color c);
};

}  // namespace engine
