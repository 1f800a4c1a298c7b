/*
 * Turns a sprite or a plain colour into quads. Populate opens one draw command, then adds either a
 * single quad, possibly narrowed to the sprite's aspect, or up to nine from PopulateSliced. Every
 * quad stays inside the element's rectangle, which is why DrawnBounds can answer with that
 * rectangle alone.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::Populate(UiDrawContext& context) {
    Rect r = rectTransform()->rect();
    const Color c = drawnColor(context);
    BeginCommand(context, DrawKind::Image, sprite ? sprite->texture : nullptr);
    // A sliced sprite with no borders falls through to the single quad, where preserveAspect
    // counts; the sliced path ignores it.
    if (sprite && type == Type::Sliced && sprite->border != Vector4{}) {
        PopulateSliced(context, r, c);
        return;
    }
    if (sprite && preserveAspect && sprite->rect.height > 0 && r.height > 0) {
        const float spriteAspect = sprite->rect.width / sprite->rect.height;
        // A square sprite in a 200 x 100 rectangle: 2 > 1, so the width becomes 100 and a pivot x
        // of 0.5 moves the quad 50 to the right.
        if (r.width / r.height > spriteAspect) {
            const float w = r.height * spriteAspect;
            r = Rect(r.x + (r.width - w) * rectTransform()->pivot().x, r.y, w, r.height);
        } else {
            const float h = r.width / spriteAspect;
            r = Rect(r.x, r.y + (r.height - h) * rectTransform()->pivot().y, r.width, h);
        }
    }
    if (sprite) AddQuad(context, r, sprite->u0(), sprite->u1(), sprite->tTop(), sprite->tBottom(), c);
    else AddQuad(context, r, 0, 1, 0, 1, c);
}

std::optional<Rect> Image::DrawnBounds(const UiDrawContext&) const {
    // Sliced borders and a kept aspect stay inside the rectangle.
    if (const RectTransform* rt = rectTransform()) return rt->rect();
    return std::nullopt;
}

void Image::PopulateSliced(UiDrawContext& context, const Rect& r, Color c) {
    const Sprite& s = *sprite;
    const float tw = float(s.texture->width()), th = float(s.texture->height());
    // Border sizes in local units, shrunk together when the rectangle is smaller than both borders.
    float left = s.border.x / pixelsPerUnitMultiplier, bottom = s.border.y / pixelsPerUnitMultiplier;
    float right = s.border.z / pixelsPerUnitMultiplier, top = s.border.w / pixelsPerUnitMultiplier;
    // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle column
    // has no width.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // Texture cuts use the unshrunk borders: x 10, width 60 and borders of 15 in a 100 pixel
    // texture give 0.1, 0.25, 0.55, 0.7.
    const float us[4] = {s.rect.x / tw, (s.rect.x + s.border.x) / tw, (s.rect.xMax() - s.border.z) / tw,
                         s.rect.xMax() / tw};
    // Texture rows run from the top: t of the bottom edge is the largest.
    const float ts[4] = {1 - s.rect.y / th, 1 - (s.rect.y + s.border.y) / th, 1 - (s.rect.yMax() - s.border.w) / th,
                         1 - s.rect.yMax() / th};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            // Absent borders and a squeezed-out middle leave cells without area, which get no
            // quad.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            AddQuad(context, Rect::MinMaxRect(xs[col], ys[row], xs[col + 1], ys[row + 1]), us[col], us[col + 1],
                    ts[row + 1], ts[row], c);
        }
    }
}

}  // namespace engine
