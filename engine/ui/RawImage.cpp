/*
 * Draws a texture as one tinted quad over the element's rectangle.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::Populate(UiDrawContext& context) {
    const Color c = drawnColor(context);
    BeginCommand(context, DrawKind::RawImage, texture);
    // The vertical range is flipped: uvRect from 0 to 0.25 is passed as 0.75 to 1.
    AddQuad(context, rectTransform()->rect(), uvRect.xMin(), uvRect.xMax(), 1 - uvRect.yMax(), 1 - uvRect.yMin(), c);
}

std::optional<Rect> RawImage::DrawnBounds(const UiDrawContext&) const {
    if (const RectTransform* rt = rectTransform()) return rt->rect();
    return std::nullopt;
}

}  // namespace engine
